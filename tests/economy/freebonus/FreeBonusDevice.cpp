/*
 * Builds a headless game joined to an in-process cloud service, so that a test can set what the
 * device's clock says and what the server says independently. The constructor opens the service
 * and provides its transport before it loads the start scene, because that scene creates the
 * KelNetwork behaviour. The trusted clock has no server time until ReceiveServerTime has logged in
 * and then asked for it; both waits go through StepUntil.
 */
#include "economy/freebonus/FreeBonusDevice.h"

#include <stdexcept>
#include <thread>

#include "economy/freebonus/FreeBonus.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "platform/InProcessCloudTransport.h"
#include "save/InvariantText.h"
#include "save/KelNetwork.h"
#include "save/KelTime.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayFabError.h"

namespace paigow::economy::test {

namespace {
constexpr const char* DeviceId = "free-bonus-test-device";
}  // namespace

engine::DateTime FreeBonusDevice::StartUtc() {
    return engine::DateTime::FromParts(2024, 3, 1, 12, 0, 0, 0, engine::DateTime::Kind::Utc);
}

FreeBonusDevice::FreeBonusDevice()
    : serverUnixSeconds(static_cast<std::int64_t>(StartUtc().ToUnixSeconds())) {
    cloud::CloudSettings settings;
    // The service reads its time through this callback, so it stands still until a test stores a
    // new value in serverUnixSeconds. The lambda captures this, which ties the service to this
    // very object.
    settings.now = [this] {
        return std::chrono::system_clock::time_point(
            std::chrono::seconds(serverUnixSeconds.load()));
    };
    std::string error;
    service =
        cloud::CloudService::Open("sqlite:" + (scratch / "cloud.db").string(), settings, error);
    if (!service) throw std::runtime_error(error);
    platform::InProcessCloudTransport::ProvideTo(Context(), *service);
    driver.DeviceClock().SetTime(StartUtc(), engine::TimeSpan());
    driver.DeviceClock().SetStandardUtcOffset(engine::TimeSpan());
    driver.RegisterScene("Start", [](engine::Scene& scene) {
        scene.CreateRoot("KelNetwork").AddBehaviour<save::KelNetwork>();
    });
    driver.LoadScene("Start");
}

save::KelTime& FreeBonusDevice::Clock() {
    return Context().Service<save::KelTime>();
}

std::string FreeBonusDevice::Stamp() {
    return driver.Store().GetString(FreeBonus::TimestampKey);
}

void FreeBonusDevice::SetStamp(engine::DateTime moment) {
    driver.Store().SetString(FreeBonus::TimestampKey, save::InvariantText::FormatDate(moment));
}

void FreeBonusDevice::ReceiveServerTime() {
    bool loggedIn = false;
    Context().Service<save::PlayFabClientAPI>().LoginWithAndroidDeviceID(
        DeviceId, "Test Device", [&loggedIn](const save::LoginResult&) { loggedIn = true; },
        [](const save::PlayFabError& failed) {
            throw std::runtime_error("login: " + failed.Report());
        });
    if (!StepUntil([&loggedIn] { return loggedIn; }))
        throw std::runtime_error("the login was never answered");
    // Asked for only once the login is answered. A wait that runs out throws, so no test goes on
    // with a clock that was never set.
    Clock().GetServerTimeAsLocalTime();
    if (!StepUntil([this] { return Clock().HasReceivedServerTime(); }))
        throw std::runtime_error("no server time arrived");
}

bool FreeBonusDevice::StepUntil(const std::function<bool()>& condition) {
    return driver.StepUntilAnswered(condition);
}

}  // namespace paigow::economy::test
