/*
 * Tests the token revocation page over both ways of reaching the service. One test posts a table
 * of good and bad forms and compares status and body; the other revokes tokens and then tries them
 * at login and at link. Both take fresh tokens from the SignInFixture and send them with the
 * client id and secret in a form built by RevokeForm.
 */
#include <nlohmann/json.hpp>

#include "cloud/ConformanceSuite.h"
#include "cloud/SignInFixture.h"
#include "cloud/identity/FormFields.h"

namespace paigow::cloud::test {
namespace {

using Revocation = SignInFixture;

constexpr const char* Path = "/auth/revoke";

// Builds the form body of a revocation. Each value is encoded, so an & or = inside one cannot
// split the form into other fields.
std::string RevokeForm(const std::string& clientId, const std::string& secret,
                       const std::string& token) {
    return "client_id=" + FormFields::Encode(clientId) +
           "&client_secret=" + FormFields::Encode(secret) + "&token=" + FormFields::Encode(token);
}

// The cases run in order on one token, and the first already revokes it. Repeating a revocation
// and revoking something that is no token both answer 200, while a wrong client or a malformed
// form answers 400 whatever the state of the token.
TEST_P(Revocation, AnswersAsAnOAuthRevocationEndpoint) {
    const std::string token = NewToken(Apple());
    const std::string apple = Apple().signIn.clientId;
    struct Case {
        const char* what;
        std::string method;
        std::string contentType;
        std::string body;
        int status;
        std::string error;  // empty: the empty answer of a revocation done
    };
    const std::vector<Case> cases = {
        {"a token of the client's", "POST", "application/x-www-form-urlencoded",
         RevokeForm(apple, AppleSecret, token), 200, ""},
        {"the same again", "POST", "application/x-www-form-urlencoded",
         RevokeForm(apple, AppleSecret, token), 200, ""},
        {"a form with its charset", "POST", "application/x-www-form-urlencoded; charset=UTF-8",
         RevokeForm(apple, AppleSecret, token), 200, ""},
        {"a token that is no token", "POST", "application/x-www-form-urlencoded",
         RevokeForm(apple, AppleSecret, "not.a-token"), 200, ""},
        {"a wrong secret", "POST", "application/x-www-form-urlencoded",
         RevokeForm(apple, "guessed", token), 400, "invalid_client"},
        {"no secret", "POST", "application/x-www-form-urlencoded",
         "client_id=" + apple + "&token=" + token, 400, "invalid_client"},
        {"an unknown client", "POST", "application/x-www-form-urlencoded",
         RevokeForm("com.another.game", AppleSecret, token), 400, "invalid_client"},
        {"a client with no secret set", "POST", "application/x-www-form-urlencoded",
         RevokeForm(Facebook().signIn.clientId, AppleSecret, token), 400, "invalid_client"},
        {"no token", "POST", "application/x-www-form-urlencoded",
         RevokeForm(apple, AppleSecret, ""), 400, "invalid_request"},
        {"a field given twice", "POST", "application/x-www-form-urlencoded",
         RevokeForm(apple, AppleSecret, token) + "&token=x", 400, "invalid_request"},
        {"a JSON body", "POST", "application/json",
         nlohmann::json{{"client_id", apple}, {"client_secret", AppleSecret}, {"token", token}}
             .dump(),
         400, "invalid_request"},
        {"a GET", "GET", "", "", 405, "invalid_request"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SidePage::Request request;
        request.method = c.method;
        request.target = Path;
        // The GET case has no content type and so sends no such header.
        if (!c.contentType.empty()) request.headers = {{"Content-Type", c.contentType}};
        request.body = c.body;
        const SidePage::Answer answer = endpoint->Page(request);
        EXPECT_EQ(answer.status, c.status) << answer.body;
        // A revocation that is done must have an entirely empty body, not an empty JSON object.
        if (c.error.empty()) {
            EXPECT_EQ(answer.body, "");
        } else {
            // BodyOf reads a CloudResponse, so the page's answer is wrapped in one to get at its
            // JSON.
            EXPECT_EQ(
                BodyOf(CloudResponse{answer.status, answer.body, std::nullopt}).value("error", ""),
                c.error)
                << answer.body;
        }
    }
}

// A revoked token answers NotAuthorized even when a login has already spent it, so the revocation
// has to win over the InvalidAuthToken that a replay gets.
TEST_P(Revocation, ARevokedTokenIsRefusedAtLoginAndAtLink) {
    struct Case {
        const char* what;
        bool usedFirst;
    };
    for (const Case c : {Case{"a fresh token", false}, Case{"a token already used", true}}) {
        SCOPED_TRACE(c.what);
        const std::string token = NewToken(Apple());
        // The login must succeed here, or the second case would only repeat the first.
        if (c.usedFirst) {
            EXPECT_EQ(LogIn(Apple(), token).status, 200);
        }
        const SidePage::Answer revoked =
            PostForm(Path, RevokeForm(Apple().signIn.clientId, AppleSecret, token));
        EXPECT_EQ(revoked.status, 200) << revoked.body;
        EXPECT_TRUE(IsError(LogIn(Apple(), token), ErrorCode::NotAuthorized));
        // A new device's player has no Apple account linked yet, so the refusal can only come from
        // the token and not from the state of the account.
        EXPECT_TRUE(IsError(Link(Apple(), token, NewDeviceTicket()), ErrorCode::NotAuthorized));
    }
    // Another token of the same player is no less good.
    EXPECT_EQ(LogIn(Apple(), NewToken(Apple())).status, 200);
}

// Each test runs twice, once with the service called in process and once over HTTP, so both ways
// must give the same answers.
INSTANTIATE_TEST_SUITE_P(Ways, Revocation,
                         ::testing::Values(SignInEndpoint::Way::InProcess,
                                           SignInEndpoint::Way::Http),
                         WayName);

}  // namespace
}  // namespace paigow::cloud::test
