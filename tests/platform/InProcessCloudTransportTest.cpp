/*
 * Exercises the transport that answers cloud calls from a service inside the same process, with no
 * network between. A call is handled away from the main thread, and its answer waits in the app's
 * main-thread queue until a frame runs it. The tests check that hand-over, what happens to waiting
 * calls when the transport goes, two apps on one service, and opening the service's database in a
 * folder.
 */
#include "platform/InProcessCloudTransport.h"

#include <gtest/gtest.h>

#include <thread>

#include "cloud/CloudService.h"
#include "engine/HeadlessDriver.h"
#include "engine/MainThreadQueue.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayFabTestCloud.h"

namespace paigow::platform {
namespace {

using namespace std::chrono_literals;
using save::CloudTransport;
using save::test::Call;

// A call that needs no login, so the transport can be tested without the client API.
save::CloudTransport::Call TimeCall() {
    return {"/Client/GetTime", "{}", ""};
}

TEST(InProcessCloudTransportTest, AnswersOnTheMainThreadInALaterFrame) {
    save::test::PlayFabTestCloud cloud;
    engine::HeadlessDriver driver;
    CloudTransport& transport =
        InProcessCloudTransport::ProvideTo(driver.GetContext(), cloud.Service());
    EXPECT_TRUE(transport.Reachable());
    std::optional<CloudTransport::Answer> answer;
    std::thread::id answeredOn;
    transport.Send(TimeCall(), [&](CloudTransport::Answer a) {
        answer = std::move(a);
        answeredOn = std::this_thread::get_id();
    });
    // The sleep gives the service time to finish while no frame is stepped, so an answer delivered
    // straight from another thread would show up here.
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(answer) << "an answer waits for the frame";
    ASSERT_TRUE(save::test::StepUntil(driver, [&] { return answer.has_value(); }));
    // The thread that steps the driver is the test's own, so the callback must have run on it.
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
    EXPECT_TRUE(answer->reached);
    EXPECT_EQ(answer->status, 200);
    EXPECT_NE(answer->body.find("\"Time\""), std::string::npos);
}

TEST(InProcessCloudTransportTest, ATransportGoneWithCallsWaitingAnswersNone) {
    save::test::PlayFabTestCloud cloud;
    engine::HeadlessDriver driver;
    int answers = 0;
    {
        // Built directly instead of being provided to the context, so that it ends with this block
        // while the driver's queue lives on.
        InProcessCloudTransport transport(*driver.GetContext().Find<engine::MainThreadQueue>(),
                                          cloud.Service());
        for (int i = 0; i < 50; ++i)
            transport.Send(TimeCall(), [&](CloudTransport::Answer) { ++answers; });
        // Some are answered and waiting in the queue, some not yet taken.
        std::this_thread::sleep_for(5ms);
    }
    // These frames run whatever is still queued. Work left by the destroyed transport must neither
    // call back nor touch it.
    driver.Step(5);
    EXPECT_EQ(answers, 0);
}

// Two devices of one player on one service, as the tests of the save sync
// and the login run them.
TEST(InProcessCloudTransportTest, TwoAppsShareOneService) {
    // Declared before both drivers and so destroyed after them, because their transports use its
    // service.
    save::test::PlayFabTestCloud cloud;
    engine::HeadlessDriver phone;
    engine::HeadlessDriver tablet;
    InProcessCloudTransport::ProvideTo(phone.GetContext(), cloud.Service());
    InProcessCloudTransport::ProvideTo(tablet.GetContext(), cloud.Service());
    auto& onPhone = phone.GetContext().Service<save::PlayFabClientAPI>();
    auto& onTablet = tablet.GetContext().Service<save::PlayFabClientAPI>();

    ASSERT_TRUE(Call<save::LoginResult>(phone, [&](auto ok, auto no) {
                    onPhone.LoginWithAndroidDeviceID("phone", "Phone", ok, no);
                }).result);
    ASSERT_TRUE(Call<save::UpdateUserDataResult>(phone, [&](auto ok, auto no) {
                    onPhone.UpdateUserData({{"SaveData", "MONEY=9"}}, ok, no);
                }).result);

    // The same identity on the other device: the same player and save.
    const auto login = Call<save::LoginResult>(tablet, [&](auto ok, auto no) {
        // The first argument is the identity and is the same as on the phone; the different device
        // name must not make a new player.
        onTablet.LoginWithAndroidDeviceID("phone", "Tablet", ok, no);
    });
    ASSERT_TRUE(login.result);
    EXPECT_EQ(login.result->PlayFabId, onPhone.LoggedInPlayFabId());
    const auto data = Call<save::GetUserDataResult>(
        tablet, [&](auto ok, auto no) { onTablet.GetUserData("SaveData", ok, no); });
    ASSERT_TRUE(data.result);
    EXPECT_EQ(data.result->Data.at("SaveData").Value, "MONEY=9");
}

TEST(InProcessCloudTransportTest, OpensItsServiceInTheDataFolderOrSaysWhyNot) {
    testsupport::ScratchDirectory folder;
    engine::HeadlessDriver driver;
    auto& queue = *driver.GetContext().Find<engine::MainThreadQueue>();
    // The transport returned here is dropped at the end of the statement; the database file it
    // created stays and is checked next.
    EXPECT_NE(InProcessCloudTransport::Open(folder.Path(), queue, driver.GetContext().GetLog()),
              nullptr);
    EXPECT_TRUE(std::filesystem::exists(folder / InProcessCloudTransport::DatabaseFileName));

    // A plain file stands where the folder should be, so the database cannot be created inside it.
    // The failure must come back as null with a log line, not as an exception.
    testsupport::WriteBytes(folder / "a-file", "not a folder");
    EXPECT_EQ(InProcessCloudTransport::Open(folder / "a-file", queue, driver.GetContext().GetLog()),
              nullptr);
    EXPECT_TRUE(driver.LogContains("The cloud service in the data folder does not open"));
}

}  // namespace
}  // namespace paigow::platform
