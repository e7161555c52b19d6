/*
 * Checks the dialogue that asks the player which save to keep when cloud and device disagree. The
 * larger test runs two simulated devices against a real cloud service on a scratch database:
 * download, conflict, tap, carrying out the choice, upload, and a later download on the other
 * device. It is repeated for three buttons, and both devices and the cloud must end with the same
 * save. The smaller tests show the dialogue alone with handmade records and collect the choices it
 * reports.
 */
#include "shell/PlayfabMergeUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "cloud/CloudService.h"
#include "engine/Context.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ScratchDirectory.h"
#include "save/InvariantText.h"
#include "save/LocalSaveSerializer.h"
#include "save/PlayFabDataSync.h"
#include "save/SyncTestDevice.h"

namespace paigow::shell {
namespace {

using engine::DateTime;
using engine::TimeSpan;
using save::MergeDialogueResult;
using save::PlayFabDataSync;
using save::test::SyncTestDevice;

// Both devices log in with this one id, which puts them on the same account.
constexpr const char* DeviceId = "desk-merge-01";

// No digit grouping, so the expected texts read like $222222.
std::string Dollars(double amount) {
    return "$" + save::InvariantText::FormatDouble(amount);
}

// A device of the player with the merge dialogue on its screen. The login's
// part is played here as the game plays it: download, show the dialogue on
// a conflict, carry out the choice.
struct Device {
    Device(cloud::CloudService& service, TimeSpan localOffset) : app(service, DeviceId) {
        // Set before the scene loads. Both devices get the same time and differ in their offset.
        app.driver.DeviceClock().SetTime(DateTime::FromParts(2026, 3, 1, 12, 0, 0), localOffset);
        app.driver.RegisterScene("Start", [](engine::Scene& scene) {
            scene.CreateRoot("Canvas").SetSize(1950, 900);
            PlayfabMergeUI::Build(scene.CreateRoot("PopupCanvas"), Dollars);
        });
        app.driver.LoadScene("Start");
    }

    PlayfabMergeUI& Dialogue() {
        return *app.driver.Get(PlayfabMergeUI::NodeName).GetBehaviour<PlayfabMergeUI>();
    }

    // What the download ended in; a conflict leaves the dialogue open.
    std::string Download() {
        // Stays empty until one of the four callbacks has run, which is what the stepping below
        // waits for.
        std::string outcome;
        app.Sync().DownloadPlayerPrefKeys(
            [&outcome] { outcome = "success"; }, [&outcome] { outcome = "no data"; },
            [this, &outcome](const save::GetUserDataResult& cloud) {
                outcome = "conflict";
                auto& merge = *app.Context().Find<save::IPlayfabMergeUI>();
                // Subscribed before Show, because the dialogue can answer inside that call. The
                // cloud record is captured by value, since a tap comes long after this callback
                // has returned.
                choice = merge.OnDialogueChoiceMade.Subscribe([this, cloud](MergeDialogueResult c) {
                    // Dropped at the first choice, so a later download on this device does not
                    // carry out a choice twice.
                    app.Context().Find<save::IPlayfabMergeUI>()->OnDialogueChoiceMade.Unsubscribe(
                        choice);
                    app.Sync().ApplyMergeChoice(c, cloud, [this] { choiceCarriedOut = true; });
                });
                merge.Show(cloud);
            },
            [&outcome](const save::PlayFabError& error) { outcome = error.Report(); });
        app.StepUntil([&outcome] { return !outcome.empty(); });
        return outcome;
    }

    // Plays without a connection: the balance changes, nothing reaches the
    // cloud, the device's stamp moves on.
    void PlayOffline(double money) {
        // Comes before the change of balance, so the upload that follows from it cannot reach the
        // cloud. The device has to log in again afterwards.
        app.Api().ForgetAllCredentials();
        app.Globals().SetMoney(money);
        app.SettleUploads();
    }

    save::SaveDictionary LocalSave() {
        return save::LocalSaveSerializer::SerializeLocalSave(app.Context().Store());
    }

    SyncTestDevice app;
    engine::ListenerHandle choice;
    // Set when the merge reports that it is finished, which may be some frames after the tap.
    bool choiceCarriedOut = false;
};

// The button the phone's player taps, and the balance both devices must end with.
struct Choice {
    const char* button;
    double expectedMoney;
};

// Two devices on one account, both played offline; the one that played last
// reconnects after the other has uploaded, and is asked which save to keep.
class PlayfabMergeUITest : public ::testing::TestWithParam<Choice> {
protected:
    PlayfabMergeUITest() {
        std::string error;
        service = cloud::CloudService::Open("sqlite:" + (scratch / "cloud.db").string(),
                                            cloud::CloudSettings{}, error);
        // A fatal gtest assertion cannot be used in a constructor, so a failed open is reported by
        // throwing.
        if (!service) throw std::runtime_error(error);
        // The phone shows UTC+2, the tablet UTC.
        phone = std::make_unique<Device>(*service, TimeSpan::FromHours(2));
        tablet = std::make_unique<Device>(*service, TimeSpan());
    }

    // Both clocks move together, so the save stamps of the two devices can be compared.
    void Advance(TimeSpan span) {
        phone->app.driver.DeviceClock().Advance(span);
        tablet->app.driver.DeviceClock().Advance(span);
    }

    // Order matters: members are destroyed in reverse, so the devices go before the service they
    // use, and the service before the directory holding its database.
    testsupport::ScratchDirectory scratch;
    std::unique_ptr<cloud::CloudService> service;
    std::unique_ptr<Device> phone;
    std::unique_ptr<Device> tablet;
};

TEST_P(PlayfabMergeUITest, EachChoiceLeavesOneSaveEverywhere) {
    // The phone creates the first record and the tablet takes it over, so both start from the same
    // synced save.
    phone->app.LogIn();
    ASSERT_EQ(phone->Download(), "no data");
    phone->app.Globals().SetMoney(100000);
    ASSERT_TRUE(phone->app.SettleUploads());
    tablet->app.LogIn();
    ASSERT_EQ(tablet->Download(), "success");
    ASSERT_TRUE(tablet->app.SettleUploads());

    Advance(TimeSpan::FromSeconds(60));
    tablet->PlayOffline(222222);
    Advance(TimeSpan::FromSeconds(60));
    tablet->app.LogIn();
    // The cloud has not changed since the tablet last synced, so its newer offline balance is kept
    // without a question and then uploaded.
    ASSERT_EQ(tablet->Download(), "success");
    tablet->app.Sync().UploadPlayerPrefKeys();
    ASSERT_TRUE(tablet->app.SettleUploads());
    // Read before the clocks move on, to be compared with the time shown for the cloud save.
    const DateTime tabletUploadUtc = tablet->app.driver.DeviceClock().UtcNow();

    Advance(TimeSpan::FromSeconds(80));
    phone->PlayOffline(111111);
    Advance(TimeSpan::FromSeconds(40));
    phone->app.LogIn();
    // Both sides have now changed since the phone last synced: the cloud through the tablet, the
    // phone by playing offline.
    ASSERT_EQ(phone->Download(), "conflict");

    auto& driver = phone->app.driver;
    ASSERT_TRUE(driver.IsVisible(PlayfabMergeUI::NodeName));
    EXPECT_EQ(driver.Text("CloudHeadLine"), "CLOUD");
    EXPECT_EQ(driver.Text("CloudCashLine"), "$222222");
    // The tablet's upload, in the phone's own time.
    EXPECT_EQ(driver.Text("CloudTimeLine"), tabletUploadUtc.AddHours(2).ToInvariantString());
    EXPECT_EQ(driver.Text("LocalHeadLine"), "LOCAL");
    EXPECT_EQ(driver.Text("LocalCashLine"), "$111111");
    // The phone played 80 s after the tablet's upload, so the local side is marked as newer.
    EXPECT_TRUE(driver.IsVisible("LocalMostRecent"));
    EXPECT_FALSE(driver.IsVisible("CloudMostRecent"));
    // This button belongs to a device without a save of its own. Here the local save can be used,
    // and a new game is a separate third option.
    EXPECT_FALSE(driver.IsVisible("LocalNewGameButton"));
    EXPECT_TRUE(driver.IsVisible("NewGameButton"));
    // The player has to choose.
    driver.PressBack();
    EXPECT_TRUE(driver.IsVisible(PlayfabMergeUI::NodeName));

    driver.Tap(GetParam().button);
    EXPECT_FALSE(driver.IsVisible(PlayfabMergeUI::NodeName));
    ASSERT_TRUE(phone->app.StepUntil([this] { return phone->choiceCarriedOut; }));
    // The choice must be in the cloud before the tablet looks for it.
    ASSERT_TRUE(phone->app.SettleUploads());
    EXPECT_EQ(phone->app.LocalMoney(), save::InvariantText::FormatDouble(GetParam().expectedMoney));

    // The tablet comes back later and finds the phone's choice.
    Advance(TimeSpan::FromSeconds(60));
    // The tablet has not been played since its upload, so it takes the new record without asking.
    EXPECT_EQ(tablet->Download(), "success");
    ASSERT_TRUE(tablet->app.SettleUploads());
    const save::SaveDictionary cloud =
        PlayFabDataSync::DeserializeActualSaveData(tablet->app.CloudRecord());
    // Whole saves are compared with the cloud record, because equal balances alone could hide
    // other differences.
    EXPECT_TRUE(PlayFabDataSync::AreSavesIdentical(phone->LocalSave(), cloud));
    EXPECT_TRUE(PlayFabDataSync::AreSavesIdentical(tablet->LocalSave(), cloud));
    EXPECT_EQ(tablet->app.LocalMoney(), phone->app.LocalMoney());
    // And neither is asked again.
    EXPECT_EQ(phone->Download(), "success");
}

INSTANTIATE_TEST_SUITE_P(Choices, PlayfabMergeUITest,
                         ::testing::Values(Choice{"CloudUseButton", 222222},
                                           Choice{"LocalUseButton", 111111},
                                           Choice{"NewGameButton", 400000}),
                         [](const ::testing::TestParamInfo<Choice>& param) {
                             // Gtest allows letters, digits and underscores in these names, and
                             // the button names fit.
                             return std::string(param.param.button);
                         });

// The dialogue on its own, shown with a cloud record made by hand.
class PlayfabMergeUIScreenTest : public ::testing::Test {
protected:
    PlayfabMergeUIScreenTest() {
        driver.RegisterScene("Start", [](engine::Scene& scene) {
            scene.CreateRoot("Canvas").SetSize(1950, 900);
            PlayfabMergeUI::Build(scene.CreateRoot("PopupCanvas"), Dollars);
        });
        driver.LoadScene("Start");
        // Collects the answers in order, so a test also notices a missing or repeated one.
        driver.GetContext().Find<save::IPlayfabMergeUI>()->OnDialogueChoiceMade.Subscribe(
            [this](MergeDialogueResult result) { choices.push_back(result); });
    }

    static save::GetUserDataResult Cloud(std::optional<std::string> stamp) {
        save::GetUserDataResult cloud;
        cloud.DataVersion = 4;
        cloud.Data["SaveData"].Value = "{\"MONEY\":\"250000\"}";
        cloud.Data["backend_version"].Value = "2";
        // Without a stamp the key is left out altogether instead of being stored empty.
        if (stamp) cloud.Data["LastSaved"].Value = *stamp;
        return cloud;
    }

    void Show(const save::GetUserDataResult& cloud) {
        driver.GetContext().Find<save::IPlayfabMergeUI>()->Show(cloud);
        driver.Step();
    }

    engine::HeadlessDriver driver;
    std::vector<MergeDialogueResult> choices;
};

TEST_F(PlayfabMergeUIScreenTest, ADeviceThatNeverUploadedOffersANewGame) {
    // The store holds no stamp of an earlier save, so the local side is presented as a new game
    // with its starting balance.
    Show(Cloud("2026-03-01T12:00:00Z"));
    ASSERT_TRUE(driver.IsVisible(PlayfabMergeUI::NodeName));
    EXPECT_EQ(driver.Text("LocalHeadLine"), "NEW");
    EXPECT_EQ(driver.Text("LocalCashLine"), "$400000");
    EXPECT_TRUE(driver.IsVisible("LocalNewGameButton"));
    EXPECT_FALSE(driver.IsVisible("LocalUseButton"));
    // The local side already offers the new game, so the separate button would be a duplicate.
    EXPECT_FALSE(driver.IsVisible("NewGameButton"));
    EXPECT_TRUE(driver.IsVisible("CloudMostRecent"));
    driver.Tap("LocalNewGameButton");
    EXPECT_EQ(choices, std::vector<MergeDialogueResult>{MergeDialogueResult::UseNewGame});
}

TEST_F(PlayfabMergeUIScreenTest, NothingToChooseAnswersAtOnce) {
    // The same stamp on both sides means the same save, so the cloud is chosen without showing
    // anything.
    driver.Store().SetString(PlayFabDataSync::LastSavedSaveKey, "2026-03-01T12:00:00Z");
    Show(Cloud("2026-03-01T12:00:00Z"));
    EXPECT_FALSE(driver.IsVisible(PlayfabMergeUI::NodeName));
    EXPECT_TRUE(driver.LogContains("Same SaveGame"));

    // A record with a version but no data leaves nothing to load, so the local save is chosen.
    save::GetUserDataResult empty;
    empty.DataVersion = 4;
    Show(empty);
    EXPECT_FALSE(driver.IsVisible(PlayfabMergeUI::NodeName));
    EXPECT_TRUE(driver.LogContains("REMOTE DATA IS EMPTY"));
    EXPECT_EQ(choices, (std::vector<MergeDialogueResult>{MergeDialogueResult::UseCloud,
                                                         MergeDialogueResult::UseLocal}));
}

}  // namespace
}  // namespace paigow::shell
