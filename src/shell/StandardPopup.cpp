/*
 * Opens, closes and keeps track of dialogs. InternalShow and Hide switch the node on and off;
 * OnEnable and OnDisable follow from that and maintain the context's shared list of open dialogs.
 * Update runs in each shown dialog, but only the last one in the list acts on the back key, which
 * by default leads through BackButtonTrigger and OnCloseButtonPressed to Hide.
 */
#include "shell/StandardPopup.h"

#include <algorithm>

#include "engine/App.h"
#include "engine/Audio.h"
#include "engine/Context.h"
#include "engine/Node.h"
#include "shell/AudioNames.h"
#include "shell/KelTween.h"

namespace paigow::shell {

bool StandardPopup::AnyPopupOpen(engine::Context& context) {
    return context.Shared<StandardPopup>().AnyPopupOpen();
}

void StandardPopup::CloseAllStandardPopups(engine::Context& context) {
    context.Shared<StandardPopup>().OnCloseAllStandardPopups.Raise();
}

bool StandardPopup::Shared::BackKeyTakenThisFrame() const {
    const auto* app = context.Find<engine::App>();
    // Nothing here lowers backKeyTaken again; the frame number makes it expire. A press taken in
    // frame 120 gives true in 120 and false in 121. The flag covers the start, when the initial 0
    // could match frame 0.
    return backKeyTaken && app != nullptr && backKeyTakenInFrame == app->FrameCount();
}

bool StandardPopup::BackKeyTakenThisFrame(engine::Context& context) {
    return context.Shared<StandardPopup>().BackKeyTakenThisFrame();
}

void StandardPopup::ProvideTo(engine::Context& context) {
    // Each dialog comes through here on waking, so an IStandardPopup already in the context is
    // left as it is.
    if (context.Find<IStandardPopup>() == nullptr)
        context.ProvideReference<IStandardPopup>(context.Shared<StandardPopup>());
}

StandardPopup::Shared& StandardPopup::State() const {
    return context().Shared<StandardPopup>();
}

void StandardPopup::Awake() {
    ProvideTo(context());
}

void StandardPopup::OnEnable() {
    Shared& state = State();
    if (std::find(state.openPopups.begin(), state.openPopups.end(), this) ==
        state.openPopups.end()) {
        if (state.openPopups.empty()) state.firstOpenedStandardPopup = this;
        state.openPopups.push_back(this);
    }
    whileShown.Add(state.OnCloseAllStandardPopups, [this] { Hide(); });
}

void StandardPopup::OnDisable() {
    whileShown.Clear();
    Shared& state = State();
    std::erase(state.openPopups, this);
    if (state.openPopups.empty()) state.firstOpenedStandardPopup = nullptr;
}

bool StandardPopup::IsShown() const {
    return IsActiveAndEnabled();
}

bool StandardPopup::IsLastOpened() const {
    const Shared& state = State();
    return !state.openPopups.empty() && state.openPopups.back() == this;
}

void StandardPopup::Update() {
    if (!app().GetInput().BackKeyDown() || !IsLastOpened()) return;
    Shared& state = State();
    const std::uint64_t frame = app().FrameCount();
    // One press closes one dialog: the next one down becomes the last entry
    // as soon as this one hides, and must not take the same press.
    if (state.backKeyTaken && state.backKeyTakenInFrame == frame) return;
    // Marked before the trigger and whatever that does, so a dialog that ignores the back key
    // still uses up the press.
    state.backKeyTaken = true;
    state.backKeyTakenInFrame = frame;
    BackButtonTrigger();
}

void StandardPopup::InternalShow() {
    node().SetActive(true);
    StopAllSequences();
    if (contentHolder == nullptr) return;
    // The start size is set anew on each opening, so a close in mid-animation does not affect the
    // next one.
    contentHolder->SetLocalScale({ShowStartScale, ShowStartScale, ShowStartScale});
    KelTween::ScaleIn(*contentHolder, ShowTime, 0.0f,
                      isFullScreenPopup ? KelTween::easeOutQuad : KelTween::easeOutBack);
}

void StandardPopup::BackButtonTrigger() {
    OnCloseButtonPressed();
}

void StandardPopup::OnCloseButtonPressed() {
    if (blocker) return;
    context().GetAudio().Play(AudioNames::SND_BUTTON1, AudioNames::SfxCategory, false);
    // Only the base Hide lowers this again; an override that never reaches it would leave the
    // close button dead at the next opening.
    blocker = true;
    StopAllSequences();
    Hide();
}

void StandardPopup::Hide() {
    if (contentHolder != nullptr) KelTween::Stop(*contentHolder);
    if (fader != nullptr) KelTween::Stop(*fader);
    // Read before the node goes inactive: afterwards it would be false every time and OnClosed
    // would never be raised.
    const bool wasShown = node().ActiveSelf();
    node().SetActive(false);
    blocker = false;
    // Hiding a dialog that was not on screen closes nothing.
    if (wasShown) State().OnClosed.Raise();
}

}  // namespace paigow::shell
