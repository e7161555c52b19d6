#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/HeadlessDriver.h"
#include "save/InvariantText.h"
#include "save/PlayFabConflictDetection.h"
#include "save/PlayFabDataSync.h"

namespace paigow::save {
namespace {

using engine::DateTime;
using engine::TimeSpan;

constexpr const char* ThisPlayer = "A1B2C3";
constexpr const char* OtherPlayer = "FFEE01";

// What the device remembers of its last upload and what the download brings.
struct Case {
    const char* name;
    int lastUploaded;
    // The account the last upload was for; null for a device that uploaded
    // before that was kept.
    const char* uploadedFor;
    std::uint32_t cloudVersion;
    // The cloud stamp, seconds after the device's; null for no stamp.
    std::optional<double> cloudAfterDevice;
    ConflictResult expected;
    // Replaces the cloud stamp when set.
    const char* cloudStampText = nullptr;
    // Replaces the device stamp when set.
    const char* deviceStampText = nullptr;
};

class ConflictDetectionTest : public ::testing::TestWithParam<Case> {
protected:
    // The device is an hour east of UTC, with no daylight saving.
    static inline const DateTime DeviceUtc = DateTime::FromParts(2026, 3, 1, 12, 0, 0);

    ConflictDetectionTest() {
        driver.DeviceClock().SetTime(DeviceUtc, TimeSpan::FromHours(1));
        driver.DeviceClock().SetStandardUtcOffset(TimeSpan::FromHours(1));
    }

    engine::HeadlessDriver driver;
};

TEST_P(ConflictDetectionTest, ClassifiesTheDownload) {
    const Case& c = GetParam();
    auto& store = driver.Store();
    if (c.lastUploaded != 0)
        store.SetInt(PlayFabDataSync::LastUploadedDataVersionSaveKey, c.lastUploaded);
    if (c.uploadedFor != nullptr)
        store.SetString(PlayFabDataSync::LastUploadedPlayFabIdSaveKey, c.uploadedFor);
    store.SetString(PlayFabDataSync::LastSavedSaveKey,
                    c.deviceStampText ? c.deviceStampText : PlayFabDataSync::UtcStamp(DeviceUtc));

    GetUserDataResult download;
    download.DataVersion = c.cloudVersion;
    if (c.cloudVersion != 0) download.Data["SaveData"].Value = "{\"MONEY\":\"5\"}";
    if (c.cloudStampText != nullptr) {
        download.Data["LastSaved"].Value = c.cloudStampText;
    } else if (c.cloudAfterDevice) {
        download.Data["LastSaved"].Value =
            PlayFabDataSync::UtcStamp(DeviceUtc.AddSeconds(*c.cloudAfterDevice));
    }

    EXPECT_EQ(driver.GetContext().Service<PlayFabConflictDetection>().CheckForConflict(download,
                                                                                       ThisPlayer),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Downloads, ConflictDetectionTest,
    ::testing::Values(
        Case{"BrandNewAccount", 0, nullptr, 0, std::nullopt, ConflictResult::LocalAndNoCloud},
        Case{"NewDeviceOnAnAccountWithASave", 0, nullptr, 5, -600.0, ConflictResult::UseCloud},
        Case{"CloudStillHoldsOurUpload", 7, ThisPlayer, 7, -600.0, ConflictResult::Ignore},
        Case{"CloudOlderThanOurUpload", 7, ThisPlayer, 6, 600.0, ConflictResult::Ignore},
        Case{"NewerVersionTenSecondsOlder", 7, ThisPlayer, 9, -10.0, ConflictResult::Ignore},
        Case{"NewerVersionThirtySecondsOlder", 7, ThisPlayer, 9, -30.0, ConflictResult::Ignore},
        Case{"NewerVersionThirtyOneSecondsOlder", 7, ThisPlayer, 9, -31.0,
             ConflictResult::Conflict},
        Case{"NewerVersionSameSecond", 7, ThisPlayer, 9, 0.0, ConflictResult::Ignore},
        Case{"NewerVersionOneSecondNewer", 7, ThisPlayer, 9, 1.0, ConflictResult::UseCloud},
        Case{"NewerVersionWithoutStamp", 7, ThisPlayer, 9, std::nullopt, ConflictResult::Ignore},
        Case{"UnreadableCloudStamp", 7, ThisPlayer, 9, 0.0, ConflictResult::Ignore,
             "the day before yesterday"},
        Case{"UnreadableDeviceStamp", 7, ThisPlayer, 9, -600.0, ConflictResult::Ignore, nullptr,
             "13/13/2026 99:00:00"},
        // A stamp of the earlier game, in the device's local time (UTC+1),
        // against the cloud's UTC stamp 31 seconds earlier.
        Case{"LocalTimeStampOfAnEarlierVersion", 7, ThisPlayer, 9, -31.0, ConflictResult::Conflict,
             nullptr, "03/01/2026 13:00:00"},
        Case{"UploadOfBeforeTheOwnerWasKept", 7, nullptr, 9, 1.0, ConflictResult::UseCloud},
        // The device last uploaded for another account: its version says
        // nothing here, and the player decides between the two saves.
        Case{"OtherAccountsVersionAboveTheCloud", 7, OtherPlayer, 3, 600.0,
             ConflictResult::Conflict},
        Case{"OtherAccountsVersionBelowTheCloud", 7, OtherPlayer, 9, -600.0,
             ConflictResult::Conflict},
        Case{"OtherAccountsVersionAndNoCloudSave", 7, OtherPlayer, 0, std::nullopt,
             ConflictResult::LocalAndNoCloud}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace paigow::save
