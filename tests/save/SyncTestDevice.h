#pragma once

#include <functional>
#include <string>

#include "engine/Context.h"
#include "engine/HeadlessDriver.h"
#include "platform/InProcessCloudTransport.h"
#include "save/CloudTransport.h"
#include "save/GlobalsAccessor.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayFabDataSync.h"
#include "save/PlayFabResults.h"
#include "save/ReorderingTestTransport.h"

namespace paigow::cloud {
class CloudService;
}

namespace paigow::save::test {

// One device of the player: a headless app with its own store and credential
// store, whose cloud calls reach the shared service in this process, and whose balance writes
// upload the save as the game's do.
class SyncTestDevice {
public:
    static constexpr const char* DeviceIdKey = "deviceID";

    SyncTestDevice(cloud::CloudService& cloudService, const std::string& deviceId);
    // The app must not reach the transports once they are gone.
    ~SyncTestDevice() { Context().Remove<CloudTransport>(); }

    engine::HeadlessDriver driver;
    platform::InProcessCloudTransport service;
    ReorderingTestTransport transport;

    engine::Context& Context() { return driver.GetContext(); }
    PlayFabDataSync& Sync() { return Context().Service<PlayFabDataSync>(); }
    GlobalsAccessor& Globals() { return Context().Service<GlobalsAccessor>(); }
    PlayFabClientAPI& Api() { return Context().Service<PlayFabClientAPI>(); }

    // Logs in with the device identifier of the credential store and waits
    // for the answer.
    void LogIn();
    // Steps until condition holds. The service answers on a thread of its
    // own, so frames are stepped against the wall clock: false after ten
    // seconds.
    bool StepUntil(const std::function<bool()>& condition);
    // Waits until no upload is under way.
    bool SettleUploads();
    // The account's whole user data as the service holds it now.
    GetUserDataResult CloudRecord();
    // The "MONEY" of the account's cloud save; empty when there is none.
    std::string CloudMoney();
    std::string LocalMoney();
};

}  // namespace paigow::save::test
