#include "cloud/SignInFixture.h"

#include <atomic>

#include "cloud/crypto/KeyFile.h"

namespace paigow::cloud::test {

namespace {

std::string UniqueName(const std::string& prefix) {
    static std::atomic<int> next{0};
    return prefix + "-" + std::to_string(++next);
}

}  // namespace

const SignInFixture::Provider& SignInFixture::Facebook() {
    static const Provider facebook{"Facebook",
                                   {"/dialog/oauth", "/oauth/access_token", "paigow"},
                                   "/Client/LoginWithFacebook",
                                   "/Client/LinkFacebookAccount",
                                   "AccessToken"};
    return facebook;
}

const SignInFixture::Provider& SignInFixture::Apple() {
    static const Provider apple{"Apple",
                                {"/auth/authorize", "/auth/token", "com.paigow.game"},
                                "/Client/LoginWithApple",
                                "/Client/LinkApple",
                                "IdentityToken"};
    return apple;
}

void SignInFixture::SetUp() {
    std::string error;
    ASSERT_TRUE(KeyFile::Create(scratch / "apple.secret", std::string(AppleSecret) + "\n", error))
        << error;
    endpoint = std::make_unique<SignInEndpoint>(GetParam(), Settings());
}

std::string SignInFixture::Settings(const nlohmann::json& overrides) const {
    nlohmann::json settings = {
        {"requestsPerMinute", 1000000},
        {"facebook", {{"hosted", true}}},
        {"apple", {{"hosted", true}, {"clientSecretFile", (scratch / "apple.secret").string()}}},
    };
    settings.update(overrides);
    return settings.dump();
}

std::string SignInFixture::NewToken(const Provider& provider) {
    SignInTestClient client = Client(provider);
    const std::optional<std::string> token =
        client.SignIn("register", UniqueName("player"), "a good long password");
    EXPECT_TRUE(token.has_value()) << client.Refusal();
    return token.value_or("");
}

CloudResponse SignInFixture::LogIn(const Provider& provider, const std::string& token) {
    return endpoint->Call(provider.login, {{provider.field, token}, {"CreateAccount", true}});
}

CloudResponse SignInFixture::Link(const Provider& provider, const std::string& token,
                                  const std::string& ticket) {
    return endpoint->Call(provider.link, {{provider.field, token}}, ticket);
}

std::string SignInFixture::NewDeviceTicket() {
    const CloudResponse login =
        endpoint->Call("/Client/LoginWithAndroidDeviceID",
                       {{"AndroidDeviceId", UniqueName("device")}, {"CreateAccount", true}});
    const nlohmann::json body = nlohmann::json::parse(login.body, nullptr, false);
    EXPECT_EQ(login.status, 200) << login.body;
    return body.is_object() ? body["data"].value("SessionTicket", "") : "";
}

SidePage::Answer SignInFixture::PostForm(const std::string& path, const std::string& form) {
    SidePage::Request request;
    request.method = "POST";
    request.target = path;
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = form;
    return endpoint->Page(request);
}

std::string WayName(const ::testing::TestParamInfo<SignInEndpoint::Way>& info) {
    return info.param == SignInEndpoint::Way::InProcess ? "InProcess" : "Http";
}

void PrintTo(SignInEndpoint::Way way, std::ostream* out) {
    *out << (way == SignInEndpoint::Way::InProcess ? "InProcess" : "Http");
}

}  // namespace paigow::cloud::test
