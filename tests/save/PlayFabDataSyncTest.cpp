/*
 * Checks how a player's save travels between devices and the cloud, with real uploads and
 * downloads against a service on a scratch database. Each test makes its devices from one fixture,
 * logs them in or leaves them out, changes the money and then reads the cloud record, the device's
 * own store and the callback that ran. Frames have to be stepped for calls to be answered, so the
 * tests wait through the device's stepping helpers. The stored data version and player id are
 * compared with the cloud's, as they tell which save a device last agreed on.
 */
#include "save/PlayFabDataSync.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <regex>
#include <string>

#include "cloud/CloudService.h"
#include "engine/KeyValueStore.h"
#include "engine/ScratchDirectory.h"
#include "save/PlayerPrefKeys.h"
#include "save/SyncTestDevice.h"

namespace paigow::save {
namespace {

using test::SyncTestDevice;

constexpr const char* DeviceId = "desk-7f3a";

// Devices of one player on one cloud service in this process.
class PlayFabDataSyncTest : public ::testing::Test {
protected:
    PlayFabDataSyncTest() {
        std::string error;
        service = cloud::CloudService::Open("sqlite:" + (scratch / "cloud.db").string(),
                                            cloud::CloudSettings{}, error);
        // A throw fails the test here; gtest's fatal assertions cannot be used in a constructor.
        if (!service) throw std::runtime_error(error);
    }

    std::unique_ptr<SyncTestDevice> NewDevice() {
        // The device id is the same each time, so a second device logs in to the first one's
        // account while it starts with a context and store of its own.
        return std::make_unique<SyncTestDevice>(*service, DeviceId);
    }

    // What a download ends in, by name.
    static std::string Download(SyncTestDevice& device, bool forceMerge = false) {
        std::string outcome;
        device.Sync().DownloadPlayerPrefKeys(
            [&outcome] { outcome = "success"; }, [&outcome] { outcome = "no data"; },
            [&outcome](const GetUserDataResult&) { outcome = "conflict"; },
            [&outcome](const PlayFabError& error) {
                outcome = "failure " + std::string(NameOf(error.Error));
            },
            forceMerge);
        // An outcome still empty means no callback has run. If none ever does, the empty text is
        // returned and matches none of the names the tests expect.
        device.StepUntil([&outcome] { return !outcome.empty(); });
        return outcome;
    }

    // Declared before the service, so it is destroyed after it: the database closes while its
    // folder still exists.
    testsupport::ScratchDirectory scratch;
    std::unique_ptr<cloud::CloudService> service;
};

TEST_F(PlayFabDataSyncTest, ANewDeviceTakesTheCloudSaveWithoutAsking) {
    auto first = NewDevice();
    first->LogIn();
    EXPECT_EQ(Download(*first), "no data");
    first->Globals().SetMoney(123456);
    ASSERT_TRUE(first->SettleUploads());

    const GetUserDataResult record = first->CloudRecord();
    EXPECT_EQ(record.Data.at("backend_version").Value, PlayFabDataSync::backendVersion);
    // The stamp is UTC, as the service's other times are.
    EXPECT_EQ(record.Data.at("LastSaved").Value,
              PlayFabDataSync::UtcStamp(first->driver.DeviceClock().UtcNow()));
    EXPECT_TRUE(std::regex_match(record.Data.at("LastSaved").Value,
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
    auto& firstStore = first->Context().Store();
    EXPECT_EQ(firstStore.GetInt(PlayFabDataSync::LastUploadedDataVersionSaveKey),
              static_cast<int>(record.DataVersion));
    EXPECT_EQ(firstStore.GetString(PlayFabDataSync::LastUploadedPlayFabIdSaveKey),
              first->Api().LoggedInPlayFabId());

    auto second = NewDevice();
    // This device has other money and a clock five minutes ahead, yet it has never uploaded. The
    // download must therefore end in success, not in a conflict, and 400000 gives way to the
    // cloud's 123456.
    second->driver.DeviceClock().Advance(engine::TimeSpan::FromMinutes(5));
    second->Globals().SetMoney(400000);
    second->LogIn();
    int loaded = 0;
    second->Sync().OnLoadedDataFromCloud.Subscribe([&loaded] { ++loaded; });
    EXPECT_EQ(Download(*second), "success");
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(second->LocalMoney(), "123456");
    // And sends it back, so the cloud holds this device's version from now on.
    ASSERT_TRUE(second->SettleUploads());
    EXPECT_GT(second->CloudRecord().DataVersion, record.DataVersion);
    EXPECT_EQ(second->Context().Store().GetInt(PlayFabDataSync::LastUploadedDataVersionSaveKey),
              static_cast<int>(second->CloudRecord().DataVersion));
    // The stored version now equals the cloud's, so a repeated download finds nothing to ask
    // about.
    EXPECT_EQ(Download(*second), "success");
}

TEST_F(PlayFabDataSyncTest, LoggedOutTheCallsFailThroughTheirCallbacks) {
    auto device = NewDevice();
    EXPECT_EQ(Download(*device), "failure NotLoggedIn");

    std::optional<PlayFabError> uploadError;
    device->Sync().UploadPlayerPrefKeys(
        [] { FAIL() << "uploaded while logged out"; },
        [&uploadError](const PlayFabError& error) { uploadError = error; });
    // No frame was stepped since the call, so the error callback must have run before
    // UploadPlayerPrefKeys returned.
    ASSERT_TRUE(uploadError.has_value());
    EXPECT_EQ(uploadError->Error, PlayFabErrorCode::UserisNotValid);
    EXPECT_TRUE(device->driver.LogContains(PlayFabDataSync::NotLoggedInUploadMessage));
    // The save time is written locally even though the upload is refused and nothing reaches the
    // transport.
    EXPECT_TRUE(device->Context().Store().HasKey(PlayFabDataSync::LastSavedSaveKey));
    EXPECT_TRUE(device->transport.sentPaths.empty());
}

// The service takes the calls in the reverse order of their sending: a
// late call carrying an old save would land over a newer one.
TEST_F(PlayFabDataSyncTest, UploadsTakenOutOfOrderEndWithTheLastSave) {
    auto device = NewDevice();
    device->LogIn();
    // Held calls wait in the transport until the test releases them, which lets it choose the
    // order of their arrival.
    device->transport.holdCalls = true;
    const auto uploadsSent = [&device] {
        int count = 0;
        for (const auto& path : device->transport.sentPaths)
            if (path == "/Client/UpdateUserData") ++count;
        return count;
    };

    int answered = 0;
    for (int money : {1000, 2000, 3000, 4000}) {
        device->Globals().SetMoney(money);
        device->Sync().UploadPlayerPrefKeys([&answered] { ++answered; }, nullptr);
        // A few frames between the saves give each request the chance to go out by itself, which
        // is what must not happen while one is unanswered.
        device->driver.Step(3);
    }
    ASSERT_TRUE(device->StepUntil([&] { return device->transport.HeldCount() > 0; }));
    device->driver.Step(30);
    // The first upload is still unanswered, so nothing else went out.
    EXPECT_EQ(uploadsSent(), 1);
    while (device->Sync().IsUploading()) {
        device->transport.ReleaseNewestFirst();
        device->driver.Step();
    }
    // Four requests are answered by two uploads: one was in flight, and a single later one stood
    // for those that came in meanwhile.
    EXPECT_EQ(answered, 4);
    EXPECT_EQ(uploadsSent(), 2);

    // The download below releases nothing itself, so holding has to end first.
    device->transport.holdCalls = false;
    EXPECT_EQ(device->CloudMoney(), "4000");
    EXPECT_EQ(device->Context().Store().GetInt(PlayFabDataSync::LastUploadedDataVersionSaveKey),
              static_cast<int>(device->CloudRecord().DataVersion));
    EXPECT_EQ(Download(*device), "success");
}

}  // namespace
}  // namespace paigow::save
