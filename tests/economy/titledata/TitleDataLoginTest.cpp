/*
 * Checks where the title data load sits within the login and that it cannot keep the cloud save
 * from being fetched. The fixture installs the economy's steps, loads the start scene and starts
 * the login; each test then steps frames until the completion count rises. The order of steps is
 * read from the paths the transport recorded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "economy/titledata/PlayFabTitleData.h"
#include "economy/titledata/ServerSettingsLogin.h"
#include "economy/titledata/TitleDataDevice.h"
#include "save/LoginHandler.h"

namespace paigow::economy {
namespace {

using titledata_test::ScriptedTransport;
using titledata_test::TitleDataDevice;

constexpr const char* TitleDataPath = "/Client/GetTitleData";
constexpr const char* FunctionPath = "/CloudScript/ExecuteFunction";
constexpr const char* UserDataPath = "/Client/GetUserData";

// A device whose start-up logs in with the economy's steps in the login.
class TitleDataLoginTest : public ::testing::Test {
protected:
    // The steps are installed before the scene loads, and the listener is added before DoLogin so
    // that no completion is missed.
    void StartLogin() {
        ServerSettingsLogin::Install(device.Context());
        device.driver.LoadScene(TitleDataDevice::StartScene);
        Handler().LoginComplete.Subscribe([this] { ++loginCompletes; });
        Handler().DoLogin();
    }

    // Valid only once the start scene is loaded, since that scene creates the handler.
    save::LoginHandler& Handler() {
        return *device.Context().Shared<save::LoginHandler>().instance;
    }

    // The position of the first call to path. A path that was never sent yields the length of the
    // list and so ranks behind each one that was.
    std::ptrdiff_t FirstSent(const std::string& path) const {
        const auto& sent = device.transport->sentPaths;
        return std::find(sent.begin(), sent.end(), path) - sent.begin();
    }

    TitleDataDevice device;
    int loginCompletes = 0;
};

TEST_F(TitleDataLoginTest, TheLoginTakesTheSegmentAndTitleDataBeforeTheCloudSave) {
    device.SetTitleData("StartingBalance", "900000");
    StartLogin();
    ASSERT_TRUE(device.StepUntil([this] { return loginCompletes > 0; }));

    EXPECT_EQ(device.Context().Service<PlayFabTitleData>().StartingBalance(), 900000);
    EXPECT_LT(FirstSent(FunctionPath), FirstSent(TitleDataPath));
    EXPECT_LT(FirstSent(TitleDataPath), FirstSent(UserDataPath));
    EXPECT_EQ(device.LogCount("No data was found on the playfab server."), 1);
    EXPECT_EQ(device.LogCount(std::string(save::LoginHandler::PostLoginStepTimedOutLog)), 0);
}

TEST_F(TitleDataLoginTest, AFailedLoadStillDownloadsTheSave) {
    device.transport->scripts[TitleDataPath] = {ScriptedTransport::Kind::Unreachable, ""};
    StartLogin();
    ASSERT_TRUE(device.StepUntil([this] { return loginCompletes > 0; }));

    EXPECT_EQ(device.LogCount("PlayFab Got error getting titleData:"), 1);
    EXPECT_EQ(device.transport->Sent(UserDataPath), 1);
    // A failed request still counts as answered, so the flag is set.
    EXPECT_TRUE(device.Context().Service<PlayFabTitleData>().hasLoadedTitleData);
}

TEST_F(TitleDataLoginTest, TitleDataThatNeverComesHoldsTheLoginNoLongerThanItsDeadline) {
    device.transport->scripts[TitleDataPath] = {ScriptedTransport::Kind::Never, ""};
    StartLogin();
    // Steps until the request is out, so that the waiting measured next falls within this step's
    // deadline.
    ASSERT_TRUE(device.StepUntil([this] { return device.transport->Sent(TitleDataPath) == 1; }));
    // One second short of the deadline the login still waits. The two seconds below carry it one
    // second past.
    device.driver.StepSeconds(save::LoginHandler::PostLoginStepTimeout - 1);
    EXPECT_EQ(loginCompletes, 0);
    EXPECT_EQ(device.transport->Sent(UserDataPath), 0);

    device.driver.StepSeconds(2);
    ASSERT_TRUE(device.StepUntil([this] { return loginCompletes > 0; }));
    EXPECT_EQ(device.LogCount(std::string(save::LoginHandler::PostLoginStepTimedOutLog)), 1);
    EXPECT_EQ(device.transport->Sent(UserDataPath), 1);
    // Unlike after a failed request, the flag stays false, because no answer came at all.
    EXPECT_FALSE(device.Context().Service<PlayFabTitleData>().hasLoadedTitleData);
}

}  // namespace
}  // namespace paigow::economy
