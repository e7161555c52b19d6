/*
 * Plays a player's browser sign-in end to end against a paigow-cloud process on loopback. The
 * address the game wants opened is caught in opened instead of reaching a browser; the test posts
 * the provider's form itself and then visits the redirect address, which hands the code to the
 * game's listener. The result comes back through a callback while the driver is stepped, so a
 * sign-in must be started before opened is read, and the redirect visited before a result is
 * awaited. The last test drives the same round trip through DesktopSocialSignIn and checks what
 * the credential store keeps.
 */
#include "platform/BrowserSignIn.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/CredentialStore.h"
#include "engine/HeadlessDriver.h"
#include "engine/JsonValue.h"
#include "engine/KeyValueStore.h"
#include "engine/MainThreadQueue.h"
#include "engine/UrlOpener.h"
#include "platform/CloudServerProcess.h"
#include "platform/CurlHttpClient.h"
#include "platform/DesktopSocialSignIn.h"
#include "save/PlayerPrefKeysNotSync.h"

namespace paigow::platform {
namespace browser_sign_in_test {

// The player's browser, as far as a sign-in needs one: plain HTTP/1.1 to a
// loopback port, one request per connection, redirects not followed.
struct Page {
    // 0: nobody listens there.
    int status = 0;
    // Keyed by lower-case name, so look-ups must be lower case too. A header sent twice keeps its
    // last value.
    std::map<std::string, std::string> headers;
    std::string body;
};

// Sends one request on a fresh connection and reads until the peer closes it. Another URL prefix,
// a refused connection or an answer without a complete head all give status 0. The call blocks the
// thread that steps the driver, so the game's listener has to reply without waiting for a step.
Page Visit(const std::string& url, const std::string& method = "GET",
           const std::string& form = "") {
    const std::string prefix = "http://127.0.0.1:";
    if (!url.starts_with(prefix)) return {};
    const std::size_t slash = url.find('/', prefix.size());
    const int port = std::stoi(url.substr(prefix.size(), slash - prefix.size()));
    const std::string target = slash == std::string::npos ? "/" : url.substr(slash);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return {};
    }
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    // The form type goes out with every POST, also with the JSON that the login step passes as its
    // body.
    if (method == "POST")
        request += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                   std::to_string(form.size()) + "\r\n";
    // Asking for a close is what ends the recv loop below; on a connection kept alive it would go
    // on waiting after the answer.
    request += "Connection: close\r\n\r\n" + form;
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof(buffer), 0)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    Page page;
    const std::size_t headEnd = answer.find("\r\n\r\n");
    // The status line starts with "HTTP/1.1 ", nine characters, and three digits follow, so 12 is
    // the least that holds a status.
    if (answer.size() < 12 || headEnd == std::string::npos) return page;
    page.status = std::stoi(answer.substr(9, 3));
    page.body = answer.substr(headEnd + 4);
    // The headers start after the status line. The last one ends exactly at headEnd, so at then
    // becomes headEnd + 2 and the loop stops.
    std::size_t at = answer.find("\r\n") + 2;
    while (at < headEnd) {
        const std::size_t end = answer.find("\r\n", at);
        const std::string line = answer.substr(at, end - at);
        const std::size_t colon = line.find(':');
        std::string name = line.substr(0, colon);
        // tolower is undefined for negative values, which a plain char may hold, hence the cast to
        // unsigned char.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Takes the value to start after the colon and one space.
        page.headers[name] = line.substr(colon + 2);
        at = end + 2;
    }
    return page;
}

// Name and value are escaped apart and the = is put between them afterwards, so it stays a
// separator even when the value is itself a URL, as redirect_uri is.
std::string Field(std::string_view name, std::string_view value) {
    return engine::UrlOpener::Escape(name) + "=" + engine::UrlOpener::Escape(value);
}

// The value of one field of a URL's query; empty when absent.
std::string QueryField(const std::string& url, const std::string& name) {
    // Parsed by the game's own listener code, so the test reads an address as the game would. A
    // query the parser rejects looks the same to the caller as a missing field.
    LoopbackRedirectListener::Query fields;
    const std::size_t question = url.find('?');
    if (question == std::string::npos ||
        !LoopbackRedirectListener::ParseQuery(url.substr(question + 1), fields))
        return {};
    const auto found = fields.find(name);
    return found == fields.end() ? std::string() : found->second;
}

// One provider as the tests need it: the paths are appended to the server's address, and loginPath
// with tokenField describe the login request that the finished token is tried on.
struct ProviderCase {
    const char* name;
    const char* authorizePath;
    const char* tokenPath;
    const char* clientId;
    const char* loginPath;
    const char* tokenField;
};

// The name also becomes the suffix of the test's name, so it must be unique and made of letters,
// digits or underscores.
const ProviderCase Providers[] = {
    {"Facebook", "/dialog/oauth", "/oauth/access_token", "paigow", "/Client/LoginWithFacebook",
     "AccessToken"},
    {"Apple", "/auth/authorize", "/auth/token", "com.paigow.game", "/Client/LoginWithApple",
     "IdentityToken"},
};

// paigow-cloud on loopback, hosting both providers, and the game's sign-in
// with the system browser played by the test.
class BrowserSignInTest : public ::testing::TestWithParam<ProviderCase> {
protected:
    BrowserSignInTest()
        : server({}, R"({"requestsPerMinute": 1000000, "facebook": {"hosted": true},
                        "apple": {"hosted": true}})"),
          http(*driver.GetContext().Find<engine::MainThreadQueue>(), driver.GetContext().GetLog()),
          signIn(
              *driver.GetContext().Find<engine::MainThreadQueue>(), http,
              [this](const std::string& url) {
                  // Keeps the address for the test to visit; each new sign-in overwrites the one
                  // before.
                  opened = url;
                  return true;
              },
              driver.GetContext().GetLog()) {}

    // Built on each call from the running server's address, because the port is known only after
    // the server has started.
    BrowserSignIn::Provider Provider() const {
        const ProviderCase& c = GetParam();
        return {c.name, server.Url() + c.authorizePath, server.Url() + c.tokenPath, c.clientId};
    }
    // Starts the sign-in; the result lands in result.
    void Start() {
        // answers counts the callbacks so that a second answer to the same sign-in would show,
        // which result alone would hide.
        signIn.SignIn(Provider(), [this](BrowserSignIn::Result r) {
            result = std::move(r);
            ++answers;
        });
    }
    // The player registers on the provider's page; the address the browser
    // is sent back to.
    std::string Register(const std::string& name) {
        // The query the game put into the address goes back as the first part of the form, so the
        // provider sees the same state, redirect_uri and code challenge together with the new
        // account's name and password.
        const std::string query = opened.substr(opened.find('?') + 1);
        EXPECT_EQ(Visit(opened).status, 200) << server.Log();
        const Page sent = Visit(server.Url() + GetParam().authorizePath, "POST",
                                query + "&" + Field("name", name) + "&" +
                                    Field("password", "a good long password") + "&" +
                                    Field("action", "register"));
        EXPECT_EQ(sent.status, 303) << sent.body;
        // A missing header gives an empty address rather than an exception from at, and the
        // caller's own check then fails.
        return sent.headers.count("location") ? sent.headers.at("location") : "";
    }
    // Returns at once if answers is still above zero from an earlier sign-in, so a test that
    // starts a second one must reset it first.
    bool AwaitResult() {
        return driver.StepUntilAnswered([this] { return answers > 0; });
    }

    // Declared first because http and signIn are built from its queue and log; it is therefore
    // also destroyed after them.
    engine::HeadlessDriver driver;
    test::CloudServerProcess server;
    CurlHttpClient http;
    BrowserSignIn signIn;
    std::string opened;
    std::optional<BrowserSignIn::Result> result;
    int answers = 0;
};

// The steps depend on their order: the forged visit has to come before the real one, since the
// port closes once the real one is accepted.
TEST_P(BrowserSignInTest, TradesTheCodeForATokenTheServiceLogsInWith) {
    Start();
    ASSERT_TRUE(signIn.InProgress());
    // The page asks for a code with PKCE, back to the game's loopback port.
    const std::string redirect = QueryField(opened, "redirect_uri");
    EXPECT_TRUE(redirect.starts_with("http://127.0.0.1:")) << redirect;
    EXPECT_EQ(QueryField(opened, "code_challenge_method"), "S256");
    // An S256 challenge is a SHA-256 digest in unpadded base64url: 256 bits at 6 bits a character
    // need 43 characters.
    EXPECT_EQ(QueryField(opened, "code_challenge").size(), 43U);
    EXPECT_EQ(QueryField(opened, "client_id"), GetParam().clientId);

    const std::string back = Register(std::string("player-of-") + GetParam().name);
    ASSERT_TRUE(back.starts_with(redirect + "?")) << back;
    const std::string code = QueryField(back, "code");
    ASSERT_FALSE(code.empty());

    // A visit with another state is someone else's sign-in: refused, and
    // the game's own goes on waiting.
    std::string forged = redirect + "?" + Field("code", code) + "&" + Field("state", "not-ours");
    EXPECT_EQ(Visit(forged).status, 400);
    // Gives a wrongly accepted visit the frames it would need to reach the callback before the
    // checks that nothing was answered.
    driver.Step(5);
    EXPECT_TRUE(signIn.InProgress());
    EXPECT_EQ(answers, 0);

    // The 200 says only that the visit was accepted. The code is traded afterwards, while
    // AwaitResult steps the driver; a made-up code gets the same 200 in a later test.
    EXPECT_EQ(Visit(back).status, 200);
    ASSERT_TRUE(AwaitResult());
    EXPECT_EQ(answers, 1);
    // The callback sets result before it raises answers, so once AwaitResult has succeeded the
    // optional holds a value.
    ASSERT_EQ(result->outcome, BrowserSignIn::Outcome::SignedIn);
    ASSERT_FALSE(result->identityToken.empty());
    EXPECT_FALSE(signIn.InProgress());

    // The code cannot be brought again: the port is closed, and the
    // provider trades a code once.
    EXPECT_EQ(Visit(back).status, 0);
    // The 43 letters are the shortest verifier PKCE allows, so the request is well formed although
    // the game never made this verifier.
    const Page replay =
        Visit(server.Url() + GetParam().tokenPath, "POST",
              Field("grant_type", "authorization_code") + "&" + Field("code", code) + "&" +
                  Field("code_verifier", std::string(43, 'a')) + "&" +
                  Field("redirect_uri", redirect) + "&" + Field("client_id", GetParam().clientId));
    EXPECT_EQ(replay.status, 400);
    EXPECT_NE(replay.body.find("invalid_grant"), std::string::npos) << replay.body;

    // The token is what the service's login takes.
    const Page login = Visit(server.Url() + GetParam().loginPath, "POST",
                             engine::JsonValue()
                                 .Set(GetParam().tokenField, result->identityToken)
                                 .Set("CreateAccount", true)
                                 .Dump());
    EXPECT_EQ(login.status, 200) << login.body;

    // Nothing secret in the game's log.
    for (const auto& line : driver.LogLines()) {
        EXPECT_EQ(line.text.find(code), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(result->identityToken), std::string::npos) << line.text;
    }
}

// Covers two roads to the same outcome: the provider sending the browser back with an error, which
// needs the driver stepped, and the game calling Cancel, which answers before it returns.
TEST_P(BrowserSignInTest, ThePlayerSayingNoOrGivingUpIsACancel) {
    Start();
    const std::string redirect = QueryField(opened, "redirect_uri");
    const std::string state = QueryField(opened, "state");
    EXPECT_EQ(Visit(redirect + "?" + Field("error", "access_denied") + "&" + Field("state", state))
                  .status,
              200);
    ASSERT_TRUE(AwaitResult());
    EXPECT_EQ(result->outcome, BrowserSignIn::Outcome::Cancelled);
    EXPECT_TRUE(result->identityToken.empty());

    // Closing the browser: the game gives up, and its port closes.
    answers = 0;
    // The same object is used again, so a cancelled sign-in must leave it ready for the next one.
    Start();
    const std::string second = QueryField(opened, "redirect_uri");
    signIn.Cancel();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(result->outcome, BrowserSignIn::Outcome::Cancelled);
    // Status 0 means that the connection itself failed, so the state in this address is never
    // looked at.
    EXPECT_EQ(Visit(second + "?" + Field("state", "x")).status, 0);
}

// The state has to be the real one, or the listener would turn the visit away with 400 and the
// code would never reach the provider.
TEST_P(BrowserSignInTest, ACodeTheProviderRefusesFailsTheSignIn) {
    Start();
    const std::string redirect = QueryField(opened, "redirect_uri");
    const std::string state = QueryField(opened, "state");
    // A code the provider never gave out, with the game's own state.
    EXPECT_EQ(Visit(redirect + "?" + Field("code", "made-up") + "&" + Field("state", state)).status,
              200);
    ASSERT_TRUE(AwaitResult());
    EXPECT_EQ(result->outcome, BrowserSignIn::Outcome::Failed);
    EXPECT_TRUE(driver.LogContains("the code was refused: invalid_grant"));
}

// The desktop's Facebook and Apple as the login sees them: the token kept in
// the credential store once the browser brought it, gone again on logout.
TEST(DesktopSocialSignInTest, KeepsTheTokenTheBrowserBroughtUntilLogout) {
    engine::HeadlessDriver driver;
    test::CloudServerProcess server({}, R"({"requestsPerMinute": 1000000,
                                           "facebook": {"hosted": true},
                                           "apple": {"hosted": true}})");
    engine::Context& context = driver.GetContext();
    std::string opened;
    // Declared after the driver and opened, which it refers to, so it is destroyed before both.
    DesktopSocialSignIn social(context,
                               std::make_unique<CurlHttpClient>(
                                   *context.Find<engine::MainThreadQueue>(), context.GetLog()),
                               DesktopSocialSignIn::HostedAt(server.Url()),
                               [&opened](const std::string& url) {
                                   opened = url;
                                   return true;
                               });
    std::vector<bool> changes;
    social.OnFacebookLoggedInChanged.Subscribe([&](bool on) { changes.push_back(on); });
    // The player registers at the provider and the browser comes back.
    const auto signInInBrowser = [&](const char* authorizePath, const std::string& name) {
        // Posts the form without fetching the page first, then follows the redirect at once.
        // Without a location header Visit gets an empty address and returns 0, which fails the
        // check.
        const std::string query = opened.substr(opened.find('?') + 1);
        const Page sent = Visit(server.Url() + authorizePath, "POST",
                                query + "&" + Field("name", name) + "&" +
                                    Field("password", "a good long password") + "&" +
                                    Field("action", "register"));
        EXPECT_EQ(Visit(sent.headers.count("location") ? sent.headers.at("location") : "").status,
                  200);
    };

    EXPECT_FALSE(social.IsFacebookLoggedIn());
    std::optional<save::ISocialSignIn::FacebookLoginResult> facebook;
    social.AuthenticateFacebook([&](auto result) { facebook = result; });
    signInInBrowser("/dialog/oauth", "desk-facebook");
    ASSERT_TRUE(driver.StepUntilAnswered([&] { return facebook.has_value(); }));
    EXPECT_EQ(*facebook, save::ISocialSignIn::FacebookLoginResult::Success);
    EXPECT_TRUE(social.IsFacebookLoggedIn());
    EXPECT_EQ(driver.Credentials().Get(DesktopSocialSignIn::FacebookTokenName),
              social.FacebookAccessToken());
    EXPECT_EQ(changes, std::vector<bool>{true});
    // Signed in, nothing opens the browser again.
    opened.clear();
    facebook.reset();
    social.AuthenticateFacebook([&](auto result) { facebook = result; });
    // The driver is not stepped here, so the answer must come inside the call. An optional left
    // empty would compare unequal and fail.
    EXPECT_EQ(facebook, save::ISocialSignIn::FacebookLoginResult::Success);
    EXPECT_TRUE(opened.empty());
    social.LogoutFacebook();
    EXPECT_FALSE(social.IsFacebookLoggedIn());
    EXPECT_FALSE(driver.Credentials().Get(DesktopSocialSignIn::FacebookTokenName).has_value());
    // Also shows that the repeated sign-in above raised no event: only the first sign-in and the
    // logout are in the list.
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));

    // Apple: the player's id is the token's subject; a cancel keeps none.
    bool done = false;
    // The callback carries no outcome, so success or cancel is read from the stored id and token
    // afterwards.
    social.SignInWithApple([&] { done = true; });
    signInInBrowser("/auth/authorize", "desk-apple");
    ASSERT_TRUE(driver.StepUntilAnswered([&] { return done; }));
    const std::string token = social.AppleIdentityToken();
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(social.AppleSignInUserId(), DesktopSocialSignIn::SubjectOf(token));
    // Rules out that the two sides compared above were equal only because both were empty.
    EXPECT_FALSE(social.AppleSignInUserId().empty());
    // Clearing the id must drop the token as well. It also lets the checks after the cancel speak
    // of that sign-in and not of values left from this one.
    social.ClearAppleSignInUserId();
    EXPECT_TRUE(social.AppleSignInUserId().empty());
    EXPECT_TRUE(social.AppleIdentityToken().empty());
    done = false;
    social.SignInWithApple([&] { done = true; });
    const std::string redirect = QueryField(opened, "redirect_uri");
    Visit(redirect + "?" + Field("error", "access_denied") + "&" +
          Field("state", QueryField(opened, "state")));
    ASSERT_TRUE(driver.StepUntilAnswered([&] { return done; }));
    EXPECT_TRUE(social.AppleSignInUserId().empty());
    EXPECT_TRUE(driver.LogContains("APPLE LOGIN FAILED"));
    for (const auto& line : driver.LogLines())
        EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
}

// Names each run after its provider, so a failure ends in /Facebook or /Apple instead of an index.
INSTANTIATE_TEST_SUITE_P(Providers, BrowserSignInTest, ::testing::ValuesIn(Providers),
                         [](const auto& named) { return std::string(named.param.name); });

}  // namespace browser_sign_in_test
}  // namespace paigow::platform
