#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/SequenceScheduler.h"
#include "save/IKelNetwork.h"

namespace paigow::save {

// Watches the internet while the game has focus, once a second, and tells
// the game when it comes or goes. Placed in the start scene, it survives
// every scene change from its Start on, and serves as the context's
// IKelNetwork from then. The platform's reachability is that of the cloud
// service (the context's CloudTransport; none: unreachable). A deleted
// account counts as offline for good.
class KelNetwork : public engine::Behaviour, public IKelNetwork {
public:
    struct Shared {
        bool InternetReachable = false;
        engine::Event<bool> OnInternetStateChanged;
    };

    static constexpr std::string_view ReachabilityChangedLog = "INTERNET REACHABILITY CHANGED = ";
    static constexpr float CheckIntervalSeconds = 1.0f;

    bool InternetReachable() const override;

    // One look at the account and the platform; raises OnInternetStateChanged
    // when the state changes.
    void CheckReachabilityClassicInvoke();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Sequence CheckEverySecond();
    void StartChecking();
    void StopChecking();
    bool AccountDeleted() const;
    bool PlatformReachable() const;

    engine::SequenceHandle check;
    bool stoppedForGood = false;
    engine::SubscriptionSet subscriptions;
};

}  // namespace paigow::save
