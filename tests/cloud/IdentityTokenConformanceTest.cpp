/*
 * Holds every endpoint of the conformance suite to the same rules for identity tokens, for
 * Facebook and Apple alike. The first test makes tokens that are each wrong in one way and expects
 * the same refusal at login and at link. The second follows good tokens through failed and
 * successful calls to see when they are spent. Both walk BothProviders, so a rule written once is
 * checked against each provider's own paths and field name.
 */
#include "cloud/ConformanceSuite.h"

namespace paigow::cloud::test {
namespace {

// What differs between the providers in a call: the two paths and the name of the body field that
// carries the token.
struct ProviderCalls {
    CloudConformance::Provider provider;
    const char* name;
    const char* login;
    const char* link;
    const char* field;
};

const ProviderCalls BothProviders[] = {
    {CloudConformance::Provider::Facebook, "Facebook", "/Client/LoginWithFacebook",
     "/Client/LinkFacebookAccount", "AccessToken"},
    {CloudConformance::Provider::Apple, "Apple", "/Client/LoginWithApple", "/Client/LinkApple",
     "IdentityToken"},
};

// Each case is a function that makes a token, not a token, because login and link need one each.
// With a single token, a wrongly accepted login would spend it and hide the same mistake at link.
TEST_P(CloudConformance, ABadOrReplayedTokenIsRefusedAtLoginAndAtLink) {
    SKIP_WITHOUT_SUITE_SETTINGS();
    using Make = std::function<std::string(CloudConformance&, const ProviderCalls&)>;
    // Wraps a change to one claim into a token maker. The payload starts out valid and is signed
    // with the provider's real keys after the change, so the signature holds and only the changed
    // claim can cause the refusal.
    const auto changed = [](auto change) -> Make {
        return [change](CloudConformance& t, const ProviderCalls& p) {
            nlohmann::json payload = t.Payload(p.provider, UniqueId("sub"), std::chrono::hours(1));
            change(payload);
            return t.TokenFrom(payload, KeysOf(p.provider));
        };
    };
    struct Case {
        const char* what;
        Make token;
        ErrorCode refusal;
    };
    const std::vector<Case> cases = {
        {"a forged signature",
         [](CloudConformance& t, const ProviderCalls& p) {
             // The reverse of the changed cases: every claim is good and only the signing keys are
             // wrong.
             return t.TokenFrom(t.Payload(p.provider, UniqueId("sub"), std::chrono::hours(1)),
                                ForgersKeys());
         },
         ErrorCode::InvalidAuthToken},
        {"an expired token",
         [](CloudConformance& t, const ProviderCalls& p) {
             // A lifetime of minus one second puts the expiry just in the past. It is the one case
             // with a refusal of its own, AuthTokenExpired.
             return t.Token(p.provider, UniqueId("sub"), -std::chrono::seconds(1));
         },
         ErrorCode::AuthTokenExpired},
        {"another app's audience",
         changed([](nlohmann::json& payload) { payload["aud"] = "com.another.game"; }),
         ErrorCode::InvalidAuthToken},
        {"another issuer",
         changed([](nlohmann::json& payload) { payload["iss"] = "https://issuer.example"; }),
         ErrorCode::InvalidAuthToken},
        {"no token id", changed([](nlohmann::json& payload) { payload.erase("jti"); }),
         ErrorCode::InvalidAuthToken},
        {"a token used for a login before",
         [](CloudConformance& t, const ProviderCalls& p) {
             const std::string token = t.Token(p.provider, UniqueId("sub"));
             // Ok requires this first login to succeed, so the token is spent by the time the case
             // hands it back.
             t.Ok(p.login, {{p.field, token}, {"CreateAccount", true}});
             return token;
         },
         ErrorCode::InvalidAuthToken},
        {"a token used for a link before",
         [](CloudConformance& t, const ProviderCalls& p) {
             const std::string token = t.Token(p.provider, UniqueId("sub"));
             // The link is made for another new player, so the player tested below stays unlinked.
             t.Ok(p.link, {{p.field, token}}, t.NewPlayer().ticket);
             return token;
         },
         ErrorCode::InvalidAuthToken},
    };
    for (const ProviderCalls& provider : BothProviders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(provider.name) + ": " + c.what);
            EXPECT_TRUE(IsError(Post(provider.login, {{provider.field, c.token(*this, provider)},
                                                      {"CreateAccount", true}}),
                                c.refusal))
                << "at login";
            // A new player for each case, so that no earlier link can be the reason for a refusal.
            const Player player = NewPlayer();
            EXPECT_TRUE(IsError(
                Post(provider.link, {{provider.field, c.token(*this, provider)}}, player.ticket),
                c.refusal))
                << "at link";
            // A refused link must leave no trace, so the account may show neither provider,
            // whichever one was tried.
            const nlohmann::json info =
                Ok("/Client/GetAccountInfo", nlohmann::json::object(), player.ticket);
            EXPECT_FALSE(info["AccountInfo"].contains("FacebookInfo")) << info;
            EXPECT_FALSE(info["AccountInfo"].contains("AppleAccountInfo")) << info;
        }
    }
}

// A token counts as spent only once a call has succeeded with it. The same token is therefore sent
// three times: refused for want of an account, accepted with CreateAccount, then refused as used.
TEST_P(CloudConformance, ATokenIsSpentOnlyByACallThatSucceeds) {
    SKIP_WITHOUT_SUITE_SETTINGS();
    for (const ProviderCalls& provider : BothProviders) {
        SCOPED_TRACE(provider.name);
        const std::string token = Token(provider.provider, UniqueId("sub"));
        // No account yet and none asked for: the login fails, and the token
        // is still the player's to use.
        EXPECT_TRUE(
            IsError(Post(provider.login, {{provider.field, token}}), ErrorCode::AccountNotFound));
        const nlohmann::json created =
            Ok(provider.login, {{provider.field, token}, {"CreateAccount", true}});
        EXPECT_TRUE(created.value("NewlyCreated", false));
        EXPECT_TRUE(
            IsError(Post(provider.login, {{provider.field, token}}), ErrorCode::InvalidAuthToken));
        // A link refused for the account's state spends nothing either.
        const std::string linkToken = Token(provider.provider, UniqueId("sub"));
        // The account just created already holds an identity of this provider, so a second one is
        // refused whatever its token.
        EXPECT_TRUE(IsError(
            Post(provider.link, {{provider.field, linkToken}}, created.value("SessionTicket", "")),
            ErrorCode::AccountAlreadyLinked));
        // The same token now links to a new player, which shows that the refusal above did not
        // spend it.
        Ok(provider.link, {{provider.field, linkToken}}, NewPlayer().ticket);
    }
}

}  // namespace
}  // namespace paigow::cloud::test
