#include <nlohmann/json.hpp>

#include "cloud/ConformanceSuite.h"
#include "cloud/SignInFixture.h"
#include "cloud/identity/FormFields.h"
#include "cloud/identity/Pkce.h"

namespace paigow::cloud::test {
namespace {

using SignIn = SignInFixture;

std::string ErrorOf(const SidePage::Answer& answer) {
    const nlohmann::json body = nlohmann::json::parse(answer.body, nullptr, false);
    return body.is_object() ? body.value("error", "") : "";
}

// The sign-in page's address for these fields, as an app might write it.
std::string AuthorizeTarget(const SignInFixture::Provider& provider,
                            const std::vector<std::pair<std::string, std::string>>& changes) {
    std::vector<std::pair<std::string, std::string>> fields = {
        {"response_type", "code"},
        {"client_id", provider.signIn.clientId},
        {"redirect_uri", std::string(SignInTestClient::RedirectUri)},
        {"state", "the-apps-state"},
        {"code_challenge", Pkce::ChallengeOf(std::string(43, 'v'))},
        {"code_challenge_method", "S256"}};
    for (const auto& [name, value] : changes) {
        for (auto& field : fields) {
            if (field.first == name) field.second = value;
        }
    }
    std::string target = provider.signIn.authorizePath;
    char separator = '?';
    for (const auto& [name, value] : fields) {
        target += separator + FormFields::Encode(name) + "=" + FormFields::Encode(value);
        separator = '&';
    }
    return target;
}

SidePage::Answer Get(SignInEndpoint& endpoint, const std::string& target) {
    SidePage::Request request;
    request.method = "GET";
    request.target = target;
    return endpoint.Page(request);
}

TEST_P(SignIn, APlayerRegistersThenSignsInToTheSameAccount) {
    for (const Provider* provider : {&Facebook(), &Apple()}) {
        SCOPED_TRACE(provider->name);
        SignInTestClient firstRun = Client(*provider);
        const SidePage::Answer page = firstRun.OpenPage();
        EXPECT_EQ(page.status, 200);
        EXPECT_NE(page.contentType.find("text/html"), std::string::npos);
        EXPECT_NE(page.body.find("<form method=\"post\""), std::string::npos) << page.body;

        const std::string name = std::string("ann-of-") + provider->name;
        const std::optional<std::string> token =
            firstRun.SignIn("register", name, "correct horse battery");
        ASSERT_TRUE(token) << firstRun.Refusal();
        const nlohmann::json created = BodyOf(LogIn(*provider, *token))["data"];
        EXPECT_TRUE(created.value("NewlyCreated", false)) << created;

        SignInTestClient laterRun = Client(*provider);
        // Names are kept in lower case: the player need not remember how
        // they typed it.
        const std::optional<std::string> again = laterRun.SignIn(
            "signin", "ANN-of-" + std::string(provider->name), "correct horse battery");
        ASSERT_TRUE(again) << laterRun.Refusal();
        const nlohmann::json found = BodyOf(LogIn(*provider, *again))["data"];
        EXPECT_EQ(found.value("PlayFabId", ""), created.value("PlayFabId", "?"));
        EXPECT_FALSE(found.value("NewlyCreated", true));

        struct Refused {
            const char* what;
            const char* action;
            std::string name;
            const char* password;
            const char* shown;
        };
        for (const Refused& r : std::vector<Refused>{
                 {"a wrong password", "signin", name, "incorrect horse", "wrong"},
                 {"an unknown name", "signin", "nobody-at-all", "correct horse battery", "wrong"},
                 {"a taken name", "register", name, "another good password", "taken"},
                 {"a short password", "register", "bea", "short", "8 to 128"},
                 {"a name with spaces", "register", "b e a", "a good long password", "3 to 64"},
                 {"no choice", "", "bea", "a good long password", "Choose"}}) {
            SCOPED_TRACE(r.what);
            const SidePage::Answer answer =
                Client(*provider).SubmitForm(r.action, r.name, r.password);
            EXPECT_EQ(answer.status, 400);
            EXPECT_EQ(HeaderOf(answer, "Location"), "");
            EXPECT_NE(answer.body.find(r.shown), std::string::npos) << answer.body;
        }
    }
}

TEST_P(SignIn, TheAppTakesOnlyACodeThatCarriesItsOwnState) {
    SignInTestClient app = Client(Apple());
    SignInTestClient stranger = Client(Apple());
    const SidePage::Answer strangersRedirect =
        stranger.SubmitForm("register", "mallory", "mallorys own password");
    ASSERT_TRUE(stranger.Receive(strangersRedirect).has_value()) << stranger.Refusal();

    // The stranger's browser step, delivered to the app's address: its code
    // would log the player into the stranger's account.
    EXPECT_FALSE(app.Receive(strangersRedirect).has_value());
    EXPECT_EQ(app.Refusal(), "the state is not this app's");

    SidePage::Answer tampered = app.SubmitForm("register", "ann", "anns own password");
    for (auto& [name, value] : tampered.headers) {
        if (name == "Location") value += "x";
    }
    EXPECT_FALSE(app.Receive(tampered).has_value());
    EXPECT_EQ(app.Refusal(), "the state is not this app's");
    EXPECT_TRUE(app.Receive(app.SubmitForm("signin", "ann", "anns own password")).has_value())
        << app.Refusal();
}

TEST_P(SignIn, ACodeIsExchangedOnceWithTheSecretAndAddressItWasMadeFor) {
    struct Case {
        const char* what;
        std::function<SidePage::Answer(SignInTestClient&, const std::string& code)> exchange;
    };
    const std::vector<Case> cases = {
        {"a code used before",
         [](SignInTestClient& app, const std::string& code) {
             EXPECT_EQ(app.Exchange(code).status, 200);
             return app.Exchange(code);
         }},
        {"another secret",
         [](SignInTestClient& app, const std::string& code) {
             return app.Exchange(code, std::string(43, 'w'));
         }},
        {"the right secret after a wrong one",
         [](SignInTestClient& app, const std::string& code) {
             EXPECT_EQ(app.Exchange(code, std::string(43, 'w')).status, 400);
             return app.Exchange(code);
         }},
        {"another redirect address",
         [](SignInTestClient& app, const std::string& code) {
             return app.Exchange(code, std::nullopt, "http://127.0.0.1:53682/elsewhere");
         }},
        {"a code of the other provider",
         [this](SignInTestClient&, const std::string& code) {
             return Client(Facebook()).Exchange(code);
         }},
        {"a code made up", [](SignInTestClient& app, const std::string& code) {
             return app.Exchange(code.substr(1) + "A");
         }}};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        SignInTestClient app = Client(Apple());
        const std::optional<std::string> code = app.Receive(
            app.SubmitForm("register", "exchanger-" + std::to_string(i), "a good long password"));
        ASSERT_TRUE(code) << app.Refusal();
        const SidePage::Answer answer = cases[i].exchange(app, *code);
        EXPECT_EQ(answer.status, 400) << answer.body;
        EXPECT_EQ(ErrorOf(answer), "invalid_grant") << answer.body;
    }
}

TEST_P(SignIn, ACodeLastsAMinute) {
    if (!endpoint->ControlsTime()) GTEST_SKIP() << "the endpoint's clock cannot be moved";
    for (const int seconds : {59, 60}) {
        SCOPED_TRACE(seconds);
        SignInTestClient app = Client(Facebook());
        const std::optional<std::string> code = app.Receive(
            app.SubmitForm("register", "slow-" + std::to_string(seconds), "a good long password"));
        ASSERT_TRUE(code) << app.Refusal();
        endpoint->AdvanceTime(std::chrono::seconds(seconds));
        EXPECT_EQ(app.Exchange(*code).status, seconds < 60 ? 200 : 400);
    }
}

TEST_P(SignIn, TheSignInPageSendsCodesOnlyToTheAppsLoopbackAddress) {
    struct Case {
        std::string redirectUri;
        bool trusted;
    };
    const std::vector<Case> cases = {
        {"http://127.0.0.1:53682/signed-in", true},
        {"http://localhost:8080/", true},
        {"http://127.0.0.1:1/a/b?x=1", true},
        {"https://game.example/signed-in", false},
        {"http://127.0.0.1/signed-in", false},
        {"http://127.0.0.1:8080", false},
        {"http://127.0.0.1:99999/", false},
        {"http://127.0.0.1:8080/signed-in#part", false},
        {"http://localhost.game.example:80/", false},
        {"http://127.0.0.1:8080@game.example/", false},
        {"http://127.0.0.1:8080/a\r\nSet-Cookie: x=1", false},
        {"http://127.0.0.1:8080/<script>", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.redirectUri);
        const SidePage::Answer answer =
            Get(*endpoint, AuthorizeTarget(Apple(), {{"redirect_uri", c.redirectUri}}));
        EXPECT_EQ(answer.status, c.trusted ? 200 : 400);
        EXPECT_EQ(HeaderOf(answer, "Location"), "");
    }
    EXPECT_EQ(Get(*endpoint, AuthorizeTarget(Apple(), {{"client_id", "com.another.game"}})).status,
              400);

    // The address being the app's, the app hears of a request it got wrong.
    struct Wrong {
        std::string field;
        std::string value;
        std::string error;
    };
    for (const Wrong& w :
         std::vector<Wrong>{{"code_challenge_method", "plain", "invalid_request"},
                            {"code_challenge", "too-short", "invalid_request"},
                            {"code_challenge", "", "invalid_request"},
                            {"response_type", "token", "unsupported_response_type"},
                            {"state", std::string(513, 's'), "invalid_request"}}) {
        SCOPED_TRACE(w.field + "=" + w.value);
        const SidePage::Answer answer =
            Get(*endpoint, AuthorizeTarget(Apple(), {{w.field, w.value}}));
        EXPECT_EQ(answer.status, 303);
        const std::string location = HeaderOf(answer, "Location");
        EXPECT_TRUE(
            location.starts_with(std::string(SignInTestClient::RedirectUri) + "?error=" + w.error))
            << location;
        EXPECT_EQ(location.find("code="), std::string::npos) << location;
    }
}

TEST_P(SignIn, ThePageEscapesEverythingItEchoes) {
    const std::string state = "\"><script>alert('state')</script>";
    const SidePage::Answer page = Get(*endpoint, AuthorizeTarget(Facebook(), {{"state", state}}));
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.body.find("<script>"), std::string::npos) << page.body;
    EXPECT_NE(page.body.find("&quot;&gt;&lt;script&gt;alert(&#39;state&#39;)"), std::string::npos)
        << page.body;
    EXPECT_NE(HeaderOf(page, "Content-Security-Policy").find("default-src 'none'"),
              std::string::npos);

    const std::string form = AuthorizeTarget(Facebook(), {{"state", state}});
    const SidePage::Answer refused = PostForm(
        Facebook().signIn.authorizePath,
        form.substr(form.find('?') + 1) + "&action=register&password=a+good+long+password&name=" +
            FormFields::Encode("<img src=x onerror=alert(1)>"));
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.body.find("<img"), std::string::npos) << refused.body;
    EXPECT_NE(refused.body.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos)
        << refused.body;
}

TEST_P(SignIn, TheExchangeAnswersOAuthErrors) {
    struct Case {
        std::string form;
        std::string contentType;
        std::string error;
    };
    const std::string good =
        "grant_type=authorization_code&code=abc&code_verifier=" + std::string(43, 'v') +
        "&redirect_uri=http%3A%2F%2F127.0.0.1%3A53682%2Fsigned-in";
    const std::vector<Case> cases = {
        {good + "&client_id=paigow", "application/x-www-form-urlencoded", "invalid_grant"},
        {good + "&client_id=another.app", "application/x-www-form-urlencoded", "invalid_client"},
        {good, "application/x-www-form-urlencoded", "invalid_request"},
        {good + "&client_id=paigow&client_id=paigow", "application/x-www-form-urlencoded",
         "invalid_request"},
        {good + "&client_id=paigow", "application/json", "invalid_request"},
        {good + "&client_id=pai%gow", "application/x-www-form-urlencoded", "invalid_request"},
        {"grant_type=password&code=abc&code_verifier=v&redirect_uri=r&client_id=paigow",
         "application/x-www-form-urlencoded", "unsupported_grant_type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form + " as " + c.contentType);
        SidePage::Request request;
        request.method = "POST";
        request.target = Facebook().signIn.tokenPath;
        request.headers = {{"Content-Type", c.contentType}};
        request.body = c.form;
        const SidePage::Answer answer = endpoint->Page(request);
        EXPECT_EQ(answer.status, 400);
        EXPECT_EQ(ErrorOf(answer), c.error) << answer.body;
        EXPECT_EQ(HeaderOf(answer, "Cache-Control"), "no-store");
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, SignIn,
                         ::testing::Values(SignInEndpoint::Way::InProcess,
                                           SignInEndpoint::Way::Http),
                         WayName);

}  // namespace
}  // namespace paigow::cloud::test
