#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cloud/ConformanceSuite.h"
#include "cloud/SignInFixture.h"

namespace paigow::cloud::test {
namespace {

// Two paigow-cloud processes serving one database, as behind a load
// balancer: a browser's sign-in may land on one and the app's exchange and
// login on the other, and neither may take a code or a token twice.
TEST(IdentityAcrossProcesses, TwoServersOnOneDatabaseSpendCodesAndTokensOnce) {
    testsupport::ScratchDirectory scratch;
    const std::string database = "sqlite:" + (scratch / "shared.db").string();
    const std::string settings =
        nlohmann::json{{"apple", {{"hosted", true}}}, {"requestsPerMinute", 1000000}}.dump();
    SignInEndpoint first(SignInEndpoint::Way::Http, settings, database);
    SignInEndpoint second(SignInEndpoint::Way::Http, settings, database);
    const SignInTestClient::Provider& apple = SignInFixture::Apple().signIn;

    SignInTestClient app(first, apple);
    const std::optional<std::string> code =
        app.Receive(app.SubmitForm("register", "dora", "doras password"));
    ASSERT_TRUE(code) << app.Refusal();
    app.MoveTo(second);
    const SidePage::Answer exchanged = app.Exchange(*code);
    ASSERT_EQ(exchanged.status, 200) << exchanged.body;
    app.MoveTo(first);
    EXPECT_EQ(app.Exchange(*code).status, 400);

    const std::string token = nlohmann::json::parse(exchanged.body).value("id_token", "");
    const nlohmann::json login = {{"IdentityToken", token}, {"CreateAccount", true}};
    EXPECT_EQ(second.Call("/Client/LoginWithApple", login).status, 200);
    EXPECT_TRUE(IsError(first.Call("/Client/LoginWithApple", login), ErrorCode::InvalidAuthToken));
    EXPECT_TRUE(IsError(second.Call("/Client/LoginWithApple", login), ErrorCode::InvalidAuthToken));
}

}  // namespace
}  // namespace paigow::cloud::test
