/*
 * Runs one headless device through login, uploads and reads of its cloud save. Calls go from the
 * game through the reordering transport to the service in this process. LogIn and CloudRecord wait
 * by stepping frames until a callback has stored the answer, and throw when the call fails or is
 * never answered.
 */
#include "save/SyncTestDevice.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/Context.h"
#include "engine/KeyValueStore.h"
#include "engine/MainThreadQueue.h"
#include "save/CloudTransport.h"
#include "save/PlayerPrefKeys.h"

namespace paigow::save::test {

SyncTestDevice::SyncTestDevice(cloud::CloudService& cloudService, const std::string& deviceId)
    : service(driver.GetContext().Service<engine::MainThreadQueue>(), cloudService),
      transport(service) {
    // The game is given the reordering transport and not service itself, so that a test can hold
    // its calls back.
    Context().ProvideReference<CloudTransport>(transport);
    PlayFabDataSync::ProvideTo(Context());
    driver.Credentials().Set(DeviceIdKey, deviceId);
}

void SyncTestDevice::LogIn() {
    bool answered = false;
    const std::string deviceId = driver.Credentials().Get(DeviceIdKey).value_or("");
    Api().LoginWithAndroidDeviceID(
        deviceId, "Test Device", [&answered](const LoginResult&) { answered = true; },
        [](const PlayFabError& error) { throw std::runtime_error("login: " + error.Report()); });
    if (!StepUntil([&answered] { return answered; }))
        throw std::runtime_error("the login was never answered");
}

bool SyncTestDevice::StepUntil(const std::function<bool()>& condition) {
    return driver.StepUntilAnswered(condition);
}

bool SyncTestDevice::SettleUploads() {
    // False means that an upload was still under way when the waiting time ran out.
    return StepUntil([this] { return !Sync().IsUploading(); });
}

GetUserDataResult SyncTestDevice::CloudRecord() {
    std::optional<GetUserDataResult> record;
    // nullopt names no keys, which asks for the whole record.
    Api().GetUserData(
        std::nullopt, [&record](const GetUserDataResult& result) { record = result; },
        [](const PlayFabError& error) {
            throw std::runtime_error("GetUserData: " + error.Report());
        });
    if (!StepUntil([&record] { return record.has_value(); }))
        throw std::runtime_error("GetUserData was never answered");
    return *record;
}

std::string SyncTestDevice::CloudMoney() {
    const SaveDictionary save = PlayFabDataSync::DeserializeActualSaveData(CloudRecord());
    // Find points into save, so the dictionary stays in a local until the string is copied.
    const std::string* money = save.Find(PlayerPrefKeys::MONEY);
    return money ? *money : std::string();
}

std::string SyncTestDevice::LocalMoney() {
    return Context().Store().GetString(PlayerPrefKeys::MONEY, "");
}

}  // namespace paigow::save::test
