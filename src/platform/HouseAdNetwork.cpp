/*
 * Plays the game's own ads behind the ad network interface, with simulated load times and fill
 * rate. Interstitials and rewarded videos each move from None through Loading to Ready and back to
 * None when shown, and both share one popup. Interstitials load on request, whereas rewarded
 * videos load by themselves from Init onwards, again after a miss and again after each closing.
 * Results reach the game as events, and delayed steps run as global sequences that are dropped
 * once the network is gone.
 */
#include "platform/HouseAdNetwork.h"

#include <optional>
#include <utility>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/PlainDecimal.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Sequence.h"
#include "engine/SequenceRunner.h"
#include "platform/HouseAdPopup.h"
#include "shell/PopupFrame.h"

namespace paigow::platform {

namespace {

// Both parameters are taken by value because they must live in the coroutine while it is
// suspended; references could dangle by then.
engine::Sequence WaitRealtime(float seconds, std::function<void()> action) {
    // Loads go on in real time, whatever the game's speed.
    co_await engine::SecondsRealtime{seconds};
    action();
}

economy::IAdNetwork::Error ErrorOf(int code, std::string_view description) {
    return {code, std::string(description)};
}

}  // namespace

HouseAdNetwork& HouseAdNetwork::Install(engine::Context& context, engine::SceneManager& scenes) {
    return Install(context, scenes, Settings{});
}

// The canvas hangs in the persistent scene, apart from the scenes the game changes between. The
// context takes ownership of the network, so the returned reference is good for as long as the
// context keeps it.
HouseAdNetwork& HouseAdNetwork::Install(engine::Context& context, engine::SceneManager& scenes,
                                        Settings settings) {
    engine::Node& canvas = scenes.PersistentScene().CreateRoot(std::string(CanvasName));
    canvas.SetSize(shell::PopupFrame::CanvasWidth, shell::PopupFrame::CanvasHeight);
    canvas.SetSortOrder(CanvasSortOrder);
    HouseAdPopup& popup = HouseAdPopup::Build(canvas);
    auto network = std::make_unique<HouseAdNetwork>(context, popup, settings);
    HouseAdNetwork& installed = *network;
    context.Provide<economy::IAdNetwork>(std::move(network));
    return installed;
}

// Turns a percentage into a share: "25" gives 0.25 and "100" gives 1, while "101" or text that is
// no plain number gives nothing.
std::optional<double> HouseAdNetwork::FillRateFromPercent(std::string_view text) {
    const std::optional<double> read = engine::ReadPlainDecimal(text);
    if (!read) return {};
    const double percent = *read;
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
    if (!(percent >= 0 && percent <= 100)) return {};
    return percent / 100;
}

// Keeps a reference to the node and not a pointer to the popup, as the scene owns the popup and
// may drop it first; each use looks it up again.
HouseAdNetwork::HouseAdNetwork(engine::Context& appContext, HouseAdPopup& popup,
                               Settings settings)
    : context(appContext), popupNode(popup.node().Ref()), setup(settings) {}

HouseAdNetwork::~HouseAdNetwork() = default;

// The first call with a key wins, and later ones change nothing, not even the ad units. An empty
// key leaves the network unstarted, so a later call can still start it.
void HouseAdNetwork::Init(const std::string& appKey, AdUnits adUnits) {
    if (started) return;
    if (appKey.empty()) {
        context.GetLog().Warning("House ads: no app key; the network does not start");
        return;
    }
    started = true;
    units = adUnits;
    context.GetLog().Info("House ads: started for " + appKey);
    if (units.rewardedVideo) LoadRewardedVideo();
}

void HouseAdNetwork::SetConsent(bool given) {
    consent = given;
}

// The state is remembered as well as passed on, so an ad opened during a pause can be paused right
// after Play.
void HouseAdNetwork::OnApplicationPause(bool isPaused) {
    paused = isPaused;
    if (engine::Node* node = popupNode.Get())
        if (auto* popup = node->GetBehaviour<HouseAdPopup>()) popup->SetPaused(paused);
}

// The global sequence can outlast this network. The weak pointer expires with lifetime, and the
// action, which may use this, is then skipped.
void HouseAdNetwork::After(float seconds, std::function<void()> action) {
    std::weak_ptr<int> alive = lifetime;
    engine::SequenceRunner::StartGlobalSequence(
        context, WaitRealtime(seconds, [alive, action = std::move(action)] {
            if (!alive.expired()) action();
        }));
}

// A rate of 1 or more always fills and one of 0 or less never does, both without drawing a random
// number. At 0.25 a draw of 0.1 fills and one of 0.6 does not.
bool HouseAdNetwork::Fills() const {
    if (setup.fillRate >= 1) return true;
    if (!(setup.fillRate > 0)) return false;
    return context.GetRandom().Range(0.0f, 1.0f) < static_cast<float>(setup.fillRate);
}

// Null when the popup is gone or already playing an ad of either kind, so two ads never overlap.
HouseAdPopup* HouseAdNetwork::FreePopup() const {
    engine::Node* node = popupNode.Get();
    auto* popup = node != nullptr ? node->GetBehaviour<HouseAdPopup>() : nullptr;
    return popup != nullptr && !popup->IsPlaying() ? popup : nullptr;
}

// A call while an ad is loading or ready does nothing and raises no event.
void HouseAdNetwork::LoadInterstitial() {
    if (interstitial != Load::None) return;
    interstitial = Load::Loading;
    After(setup.loadSeconds, [this] {
        // Checked after the wait, so the failure arrives as a delayed event, and an Init during
        // the wait still counts.
        if (!started || !units.interstitial) {
            interstitial = Load::None;
            InterstitialAdLoadFailedEvent.Raise(ErrorOf(NotStartedCode, NotStarted));
            return;
        }
        if (!Fills()) {
            // Reset before the event, so that a listener can ask for the next load straight from
            // its handler.
            interstitial = Load::None;
            InterstitialAdLoadFailedEvent.Raise(ErrorOf(NoFillCode, NoFill));
            return;
        }
        interstitial = Load::Ready;
        InterstitialAdReadyEvent.Raise();
    });
}

bool HouseAdNetwork::IsInterstitialReady() const {
    return interstitial == Load::Ready;
}

void HouseAdNetwork::ShowInterstitial() {
    if (interstitial != Load::Ready) {
        InterstitialAdShowFailedEvent.Raise(ErrorOf(NotReadyCode, NotReady));
        return;
    }
    HouseAdPopup* popup = FreePopup();
    if (popup == nullptr) {
        InterstitialAdShowFailedEvent.Raise(ErrorOf(BusyCode, Busy));
        return;
    }
    // Cleared only once a popup is found: a busy popup costs no loaded ad. From here the next
    // interstitial may load while this one is showing.
    interstitial = Load::None;
    HouseAdPopup::Listener listener;
    listener.onClicked = [this] { InterstitialAdClickedEvent.Raise(); };
    listener.onClosed = [this](bool) { InterstitialAdClosedEvent.Raise(); };
    popup->Play(HouseAdPopup::Kind::Interstitial, setup.interstitialWaitSeconds,
                std::move(listener));
    popup->SetPaused(paused);
    InterstitialAdOpenedEvent.Raise();
    InterstitialAdShowSucceededEvent.Raise();
}

void HouseAdNetwork::LoadRewardedVideo() {
    if (video != Load::None) return;
    video = Load::Loading;
    After(setup.loadSeconds, [this] {
        if (!Fills()) {
            // Must be None before the retry, which would otherwise return at its first check. No
            // event tells of the miss. With a load time of 2 s and a retry after 10 s, the next
            // result comes 12 s after this one.
            video = Load::None;
            // A mediation network keeps looking for a video by itself.
            After(setup.videoRetrySeconds, [this] { LoadRewardedVideo(); });
            return;
        }
        video = Load::Ready;
        RewardedVideoAvailabilityChangedEvent.Raise(true);
    });
}

bool HouseAdNetwork::IsRewardedVideoAvailable() const {
    return video == Load::Ready;
}

void HouseAdNetwork::ShowRewardedVideo() {
    if (video != Load::Ready) {
        RewardedVideoAdShowFailedEvent.Raise(ErrorOf(NotReadyCode, NotReady));
        return;
    }
    HouseAdPopup* popup = FreePopup();
    if (popup == nullptr) {
        RewardedVideoAdShowFailedEvent.Raise(ErrorOf(BusyCode, Busy));
        return;
    }
    video = Load::None;
    // The loaded video is used up, so listeners hear that none is available before the popup
    // opens.
    RewardedVideoAvailabilityChangedEvent.Raise(false);
    HouseAdPopup::Listener listener;
    // The reward is raised in one of two places: right after Ended, or, with rewardAfterClose,
    // after Closed and only if the video was completed.
    listener.onCompleted = [this] {
        RewardedVideoAdEndedEvent.Raise();
        if (!setup.rewardAfterClose) RewardedVideoAdRewardedEvent.Raise();
    };
    listener.onClicked = [this] { RewardedVideoAdClickedEvent.Raise(); };
    listener.onClosed = [this](bool completed) {
        RewardedVideoAdClosedEvent.Raise();
        if (completed && setup.rewardAfterClose) RewardedVideoAdRewardedEvent.Raise();
        // Starts the next load whether or not the video was watched to its end, which keeps the
        // supply going without a request from the game.
        LoadRewardedVideo();
    };
    popup->Play(HouseAdPopup::Kind::RewardedVideo, setup.rewardedVideoSeconds,
                std::move(listener));
    popup->SetPaused(paused);
    RewardedVideoAdOpenedEvent.Raise();
    RewardedVideoAdStartedEvent.Raise();
}

}  // namespace paigow::platform
