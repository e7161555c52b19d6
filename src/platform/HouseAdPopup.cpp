/*
 * Builds the full-screen house ad from nodes and runs it from showing to closing. Build lays the
 * dialog out hidden and ties its buttons to the popup; Play takes a listener, arms the countdown
 * and shows the dialog. From then on Update counts down and Refresh redraws the text and the close
 * button from the same fields. The close button, the back button and the confirm question all end
 * in Close, which takes the ad off the screen and reports to the listener. While an ad plays, Hide
 * does nothing, so Close goes to the base class directly.
 */
#include "platform/HouseAdPopup.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/Clock.h"
#include "engine/Color.h"
#include "engine/Context.h"
#include "engine/Node.h"
#include "shell/PopupFrame.h"

namespace paigow::platform {

namespace {

using shell::PopupFrame;

constexpr float CanvasWidth = PopupFrame::CanvasWidth;
constexpr float CanvasHeight = PopupFrame::CanvasHeight;
// The backdrop reaches past the canvas to cover a window of any shape.
constexpr float BackdropReach = 4;
constexpr engine::Color BackdropColor = {0.03f, 0.03f, 0.05f, 1};
constexpr engine::Color CreativeColor = {0.32f, 0.05f, 0.12f, 1};
constexpr engine::Color ConfirmColor = {0.08f, 0.08f, 0.1f, 1};
constexpr engine::Color MarkColor = {0.75f, 0.75f, 0.75f, 1};

// The creative: the five aces of the Fortune Bonus, a joker among the aces of
// the four suits, fanned out as a hand is.
constexpr const char* FanCards[] = {"card_12", "card_25", "card_52", "card_38", "card_51"};
constexpr const char* CreativeChips[] = {"chip_1000", "chip_5000", "chip_25000"};

// Frame times added up are a hair off whole seconds: 5 s left may read 5.000001.
constexpr float SecondsSlack = 0.001f;

// Rounds up, so 4.2 s left reads 5. The slack is taken off first: 5.000001 becomes about 4.999 and
// reads 5, where a bare ceil would give 6.
std::string WholeSeconds(float seconds) {
    return std::to_string(static_cast<int>(std::ceil(seconds - SecondsSlack)));
}

// Lays out the picture part of the ad. The headline node is left empty because its text depends on
// the kind of ad, which Play knows.
void BuildCreative(engine::Node& creative) {
    engine::Node& panel = PopupFrame::AddNode(creative, "HouseAdCreativePanel", 0, 0, 1500, 680);
    panel.SetImage("panel");
    panel.SetColor(CreativeColor);
    PopupFrame::AddNode(creative, HouseAdPopup::HeadlineName, 0, 250, 1300, 90).SetText("");
    constexpr float CardWidth = 150;
    constexpr float CardHeight = 210;
    for (int i = 0; i < 5; ++i) {
        // The offset runs from -2 to 2 around the middle card. Card 0 lands at x -270, y 12,
        // turned by 16 degrees; card 2 at x 0, y 40, upright; card 4 mirrors card 0.
        const float offset = static_cast<float>(i - 2);
        engine::Node& card = PopupFrame::AddNode(creative, "HouseAdCard" + std::to_string(i),
                                                 offset * 135, 40 - std::fabs(offset) * 14,
                                                 CardWidth, CardHeight);
        card.SetImage(FanCards[i]);
        card.SetLocalRotation({0, 0, -offset * 8});
    }
    for (int i = 0; i < 3; ++i) {
        // The chips zigzag upwards: x goes 560, 610, 560 while y goes -20, 40, 100. The left stack
        // uses -x and takes its images in reverse order.
        const float x = 560 + static_cast<float>(i % 2) * 50;
        engine::Node& chip = PopupFrame::AddNode(creative, "HouseAdChip" + std::to_string(i), x,
                                                 -20 + static_cast<float>(i) * 60, 120, 120);
        chip.SetImage(CreativeChips[i]);
        engine::Node& mirrored = PopupFrame::AddNode(
            creative, "HouseAdChipLeft" + std::to_string(i), -x, -20 + static_cast<float>(i) * 60,
            120, 120);
        mirrored.SetImage(CreativeChips[2 - i]);
    }
    PopupFrame::AddNode(creative, "HouseAdSubline", 0, -145, 1200, 60)
        .SetText("Sit down at the table and set your seven cards.");
}

}  // namespace

HouseAdPopup& HouseAdPopup::Build(engine::Node& canvas) {
    engine::Node& dialog =
        PopupFrame::AddNode(canvas, NodeName, 0, 0, CanvasWidth, CanvasHeight);
    dialog.SetActive(false);
    engine::Node& backdrop = PopupFrame::AddNode(dialog, "HouseAdBackdrop", 0, 0,
                                                 BackdropReach * CanvasWidth,
                                                 BackdropReach * CanvasHeight);
    backdrop.SetImage("white");
    backdrop.SetColor(BackdropColor);
    // Every tap lands on the ad, none on the game behind it.
    backdrop.SetInteractable(true);

    engine::Node& creative = PopupFrame::AddNode(dialog, "HouseAdCreative", 0, -10, 1500, 680);
    BuildCreative(creative);
    // Added before the buttons, since their click handlers capture a reference to it.
    auto& popup = dialog.AddBehaviour<HouseAdPopup>();
    engine::Node& action =
        PopupFrame::AddButton(creative, CallToActionName, 0, -250, 420, 100, "PLAY NOW");
    // A click is only reported; the ad stays up and its countdown goes on. Close empties the
    // listener, hence the test.
    action.OnClick().Subscribe([&popup] {
        if (popup.listener.onClicked) popup.listener.onClicked();
    });

    engine::Node& mark = PopupFrame::AddNode(dialog, MarkName, -CanvasWidth / 2 + 190,
                                             CanvasHeight / 2 - 40, 320, 44);
    mark.SetText("<b>" + std::string(Mark) + "</b>");
    mark.SetColor(MarkColor);
    engine::Node& time = PopupFrame::AddNode(dialog, CountdownName, CanvasWidth / 2 - 430,
                                             CanvasHeight / 2 - 40, 560, 44);
    time.SetText("");
    time.SetColor(MarkColor);
    engine::Node& close = PopupFrame::AddCloseButton(dialog, CloseButtonName,
                                                     CanvasWidth / 2 - 60, CanvasHeight / 2 - 50, 70);
    close.OnClick().Subscribe([&popup] { popup.CloseButtonPressed(); });

    engine::Node& ask = PopupFrame::AddNode(dialog, ConfirmName, 0, 0, 980, 380);
    ask.SetImage("panel");
    ask.SetColor(ConfirmColor);
    // Must start inactive: Update takes an active question as a reason to hold the countdown.
    ask.SetActive(false);
    PopupFrame::AddNode(ask, "HouseAdConfirmText", 0, 80, 860, 120)
        .SetText("<b>" + std::string(ConfirmText) + "</b>");
    PopupFrame::AddButton(ask, ResumeButtonName, -220, -90, 380, 90, "RESUME")
        .OnClick()
        .Subscribe([&popup] { popup.Resume(); });
    PopupFrame::AddButton(ask, ConfirmCloseButtonName, 220, -90, 380, 90, "CLOSE VIDEO")
        .OnClick()
        .Subscribe([&popup] { popup.ConfirmClose(); });

    popup.fader = &backdrop;
    popup.contentHolder = &creative;
    popup.isFullScreenPopup = true;
    popup.countdown = &time;
    popup.closeButton = &close;
    // BuildCreative hands nothing back, so the headline is looked up by the name it was given
    // there.
    popup.headline = creative.FindChild(HeadlineName);
    popup.confirm = &ask;
    return popup;
}

// Starts an ad, or refuses before touching any field, so that the running ad keeps its own
// listener and countdown. Negative seconds count as zero, which lets an interstitial be closed at
// once.
bool HouseAdPopup::Play(Kind adKind, float seconds, Listener adListener) {
    if (playing) return false;
    kind = adKind;
    listener = std::move(adListener);
    remaining = seconds > 0 ? seconds : 0;
    playing = true;
    completed = false;
    if (headline != nullptr)
        headline->SetText(kind == Kind::RewardedVideo
                              ? "<b><color=#FFD633>FIVE ACES PAY THE FORTUNE BONUS</color></b>"
                              : "<b><color=#FFD633>PAI GOW POKER: THE FACE-UP TABLE</color></b>");
    if (confirm != nullptr) confirm->SetActive(false);
    InternalShow();
    // Fills in the countdown and the close button now, so that nothing of the previous ad shows
    // until the next Update.
    Refresh();
    return true;
}

// Play leaves this flag alone, so an ad started while paused holds its countdown until the pause
// is lifted.
void HouseAdPopup::SetPaused(bool isPaused) {
    paused = isPaused;
}

void HouseAdPopup::Update() {
    StandardPopup::Update();
    if (!playing) return;
    const bool asking = confirm != nullptr && confirm->ActiveSelf();
    // Real time, whatever the game's speed: an ad lasts as long for everyone.
    if (!paused && !asking && remaining > 0) {
        remaining -= context().GetClock().UnscaledDeltaTime();
        // A frame may overshoot: 0.010 s left less a 0.016 s frame gives -0.006, set back to 0.
        // The test for remaining above 0 then keeps this block from running again, so onCompleted
        // comes once per video, while the ad is still on the screen.
        if (remaining <= 0) {
            remaining = 0;
            if (kind == Kind::RewardedVideo) {
                completed = true;
                if (listener.onCompleted) listener.onCompleted();
            }
        }
    }
    Refresh();
}

// Derives what is shown from kind and remaining alone, so it can be called at any moment. For an
// interstitial whose wait is over the text stays empty and the close button appears instead.
void HouseAdPopup::Refresh() {
    if (countdown != nullptr) {
        std::string text;
        if (kind == Kind::Interstitial && remaining > 0)
            text = "You can close this ad in " + WholeSeconds(remaining);
        if (kind == Kind::RewardedVideo)
            text = remaining > 0 ? "Reward in " + WholeSeconds(remaining) + " s" : "Reward earned";
        countdown->SetText(text);
    }
    // An interstitial is closed only once its wait is over; a video at any
    // time, after a question.
    if (closeButton != nullptr)
        closeButton->SetActive(kind == Kind::RewardedVideo || remaining <= 0);
}

// The back button comes here too, even while the close button is hidden, so an interstitial's wait
// is checked again. A completed video closes without a question, as its reward is no longer at
// stake.
void HouseAdPopup::CloseButtonPressed() {
    if (!playing) return;
    if (kind == Kind::Interstitial) {
        if (remaining <= 0) Close();
        return;
    }
    if (completed) {
        Close();
        return;
    }
    if (confirm != nullptr) confirm->SetActive(true);
}

// Hiding the question is enough to go on: the next Update finds it inactive and counts down from
// where remaining stood.
void HouseAdPopup::Resume() {
    if (confirm != nullptr) confirm->SetActive(false);
}

void HouseAdPopup::ConfirmClose() {
    if (confirm != nullptr) confirm->SetActive(false);
    Close();
}

// Ends the ad once; a second call finds playing false and returns. The state is cleared and the
// listener moved out before onClosed runs, so that the callback may call Play for another ad
// without losing the new listener.
void HouseAdPopup::Close() {
    if (!playing) return;
    playing = false;
    Listener ended = std::move(listener);
    listener = {};
    StandardPopup::Hide();
    if (ended.onClosed) ended.onClosed(completed);
}

void HouseAdPopup::Hide() {
    // The game's dialogs close together at times; the ad is not one of them.
    if (playing) return;
    StandardPopup::Hide();
}

// With the question open, back means "go on watching", the choice that loses no reward. Otherwise
// it acts as the close button.
void HouseAdPopup::BackButtonTrigger() {
    if (confirm != nullptr && confirm->ActiveSelf()) {
        Resume();
        return;
    }
    CloseButtonPressed();
}

}  // namespace paigow::platform
