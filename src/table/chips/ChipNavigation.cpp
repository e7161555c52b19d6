/*
 * Animates the chip picker and ties it to the round. One progress value from 0 to 1 drives the
 * fold: ApplyLayout blends the folded and unfolded layouts with it and places the stacks.
 * ShowChips and HideChips stop the running fold and start the opposite one, and a fold for the
 * deal ends by raising the deal button's OnPressed. Arrows and drags change the shared slide
 * index, then move the viewport to that slide. From the deal's preparation until the payout is
 * handled, isBlocked keeps spot touches, remote shows and new drags from acting.
 */
#include "table/chips/ChipNavigation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/App.h"
#include "engine/Audio.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "shell/AudioNames.h"
#include "shell/GameSpeed.h"
#include "shell/LerpHelper.h"
#include "table/chips/BetHolder.h"
#include "table/chips/ChipSelectionLogic.h"
#include "table/controls/DealButton.h"

namespace paigow::table {

namespace {
// Where the arrows sit at fade 0. The travel is added outwards, so at full fade they stand at x =
// -310 and 310.
constexpr float ArrowRestY = -320;
constexpr float ArrowRestX = 180;
constexpr float ArrowTravel = 130;

float Mix(float from, float to, float t) {
    return from + (to - from) * t;
}

// Alpha is scaled along with the colour, so t = 0 gives fully transparent black.
engine::Color Scaled(engine::Color c, float t) {
    return {c.r * t, c.g * t, c.b * t, c.a * t};
}

engine::Color Mix(engine::Color from, engine::Color to, float t) {
    return {Mix(from.r, to.r, t), Mix(from.g, to.g, t), Mix(from.b, to.b, t), Mix(from.a, to.a, t)};
}
}  // namespace

ChipNavigation::Layout ChipNavigation::Layout::Lerp(const Layout& folded, const Layout& unfolded,
                                                    float t) {
    return {{Mix(folded.scrollViewSize.x, unfolded.scrollViewSize.x, t),
             Mix(folded.scrollViewSize.y, unfolded.scrollViewSize.y, t)},
            {Mix(folded.scrollViewPosition.x, unfolded.scrollViewPosition.x, t),
             Mix(folded.scrollViewPosition.y, unfolded.scrollViewPosition.y, t)},
            Mix(folded.slideWidth, unfolded.slideWidth, t),
            Mix(folded.spacing, unfolded.spacing, t),
            Mix(folded.leftPadding, unfolded.leftPadding, t)};
}

void ChipNavigation::Awake() {
    ApplyLayout(0);
    SetShown(leftArrow, false);
    SetShown(rightArrow, false);
    SetShown(returnLayer, false);

    // Bet-spot touches open the folded picker only once the table has marked
    // its first spot, so that opening press does not unfold it.
    lifetimeSubscriptions.Add(shared<BetHolder>().OnInitialBetHolderPress, [this] {
        // The flag keeps a later raise from making the spot subscription again.
        if (listeningToSpots) return;
        listeningToSpots = true;
        betHolderPresses = engine::ScopedSubscription(
            shared<BetHolder>().OnBetHolderPressed, [this](BetHolder::Type) { OnButtonPressed(); });
    });
    // Held for the lifetime, not just while enabled, so the block is lifted even if the picker is
    // disabled when the payout ends.
    lifetimeSubscriptions.Add(shared<ChipSelectionLogic>().OnPayoutHandled,
                              [this] { isBlocked = false; });
    // Not while a round runs: unfolding would cut off the fold that starts
    // the round, leaving the table with no deal button and no round.
    lifetimeSubscriptions.Add(shared<ChipNavigation>().OnRemoteShow, [this] {
        if (!isBlocked) ShowChips(false);
    });
    lifetimeSubscriptions.Add(shared<ChipNavigation>().OnRemoteHide, [this] { HideChips(true); });
}

void ChipNavigation::OnEnable() {
    enabledSubscriptions.Add(shared<DealButton>().OnPressedPreparation, [this] {
        // HideChips does not look at isBlocked, so the deal's own fold runs; the flag then holds
        // off reopening while it does.
        HideChips(false);
        isBlocked = true;
    });
}

void ChipNavigation::Start() {
    lifetimeSubscriptions.Add(shared<ChipNavigation>().OnFade, [this] { RefreshArrows(); });
    ShowChips(false);
}

void ChipNavigation::OnDisable() {
    // OnEnable subscribes again, so keeping these would fold twice for one deal.
    enabledSubscriptions.Clear();
    // A drag cut off here would leave the row out of line with its slides.
    if (engine::Node* row = availableChipSet.Get(); row != nullptr && dragging) {
        const engine::Vector3 at = row->LocalPosition();
        row->SetLocalPosition({0, at.y, at.z});
    }
    dragging = false;
    dragPress = engine::NodeRef();
    dragDistance = 0;
}

void ChipNavigation::OnDestroy() {
    lifetimeSubscriptions.Clear();
    betHolderPresses.Reset();
}

void ChipNavigation::LateUpdate() {
    // The release may move the row and viewport, so the stacks are placed after it.
    EndDragOnRelease();
    PlaceStacks();
}

void ChipNavigation::OnDrag(const engine::PointerEvent& event) {
    engine::Node* row = availableChipSet.Get();
    if (row == nullptr || event.target == nullptr || !event.target->IsDescendantOf(*row)) return;
    const engine::Vector3 at = row->LocalPosition();
    if (dragging) {
        row->SetLocalPosition({at.x + event.delta.x, at.y, at.z});
        return;
    }
    // Only the open picker between rounds slides.
    if (!shared<ChipNavigation>().isExtended || isBlocked) return;
    // The distance belongs to one pressed node; another target starts again from zero.
    if (!dragPress.Is(event.target)) {
        dragPress = event.target->Ref();
        dragDistance = 0;
    }
    // The sum is signed, so moving back cancels: 6 then -4 leaves 2, and a further 9 makes 11,
    // which passes the threshold.
    dragDistance += event.delta.x;
    if (std::fabs(dragDistance) < DragThreshold) return;
    // From here on the finger moves the row, and lifting it taps no chip.
    dragging = true;
    app().GetInput().CancelClick();
    StopSequence(pageSequence);
    // A stopped MovePage does not reach the line that clears this flag, and arrow presses would
    // stay ignored.
    isMoving = false;
    // Applies the whole distance measured so far, so the row catches up with the finger instead of
    // lagging by the threshold.
    row->SetLocalPosition({at.x + dragDistance, at.y, at.z});
}

void ChipNavigation::EndDragOnRelease() {
    if (app().GetInput().IsPointerHeld()) return;
    // Cleared whenever the pointer is up, so a second press on the same chip is measured from
    // zero.
    dragPress = engine::NodeRef();
    dragDistance = 0;
    if (!dragging) return;
    dragging = false;
    CheckSlideUpdate();
}

void ChipNavigation::ShowChips(bool tutorial) {
    // Set before the animation, so the picker counts as open while it is still unfolding, and a
    // spot touch then does not restart it.
    shared<ChipNavigation>().isExtended = true;
    if (!tutorial) SetShown(returnLayer, true);
    shared<BetHolder>().OnActivateActivityMask.Raise();
    StopSequence(foldSequence);
    // The arrow fade runs as a sequence of its own, so stopping the fold alone would leave it
    // running.
    StopSequence(arrowSequence);
    foldSequence = StartSequence(Unfold(!tutorial));
}

void ChipNavigation::HideChips(bool returnLayerPressed) {
    Shared& state = shared<ChipNavigation>();
    if (state.isExtended) {
        StopSequence(foldSequence);
        StopSequence(arrowSequence);
        SetShown(returnLayer, false);
        state.isExtended = false;
        foldSequence = StartSequence(Fold(returnLayerPressed));
        return;
    }
    // Already folded, so there is no animation to wait for: a deal goes ahead at once, and a mere
    // hide does nothing.
    if (!returnLayerPressed) shared<DealButton>().OnPressed.Raise();
}

void ChipNavigation::OnButtonPressed() {
    if (shared<ChipNavigation>().isExtended || isBlocked) return;
    shared<ChipNavigation>().OnPressed.Raise();
    ShowChips(false);
}

void ChipNavigation::OnReturnLayerPressed() {
    HideChips(true);
    shared<ChipNavigation>().OnReturnLayerPressedEvent.Raise();
}

void ChipNavigation::OnArrowPressed(int indexChange) {
    context().GetAudio().Play(shell::AudioNames::SND_BUTTON1, shell::AudioNames::SfxCategory,
                              false);
    if (isMoving) return;
    int& index = shared<ChipNavigation>().index;
    // At slide 2 a step of +1 stays at 2, so the page move that follows ends on the same slide.
    index = std::clamp(index + indexChange, 0, SlideCount - 1);
    RefreshArrows();
    StartPageMove(shell::LerpEasing::EaseInAndOut);
}

void ChipNavigation::CheckSlideUpdate() {
    engine::Node* row = availableChipSet.Get();
    engine::Node* view = viewport.Get();
    if (row == nullptr || view == nullptr) return;
    const engine::Vector3 rowPosition = row->LocalPosition();
    int& index = shared<ChipNavigation>().index;
    // One drag turns at most one slide, whatever its length: left goes to the next, right to the
    // previous.
    if (rowPosition.x < 0) index = std::min(index + 1, SlideCount - 1);
    if (rowPosition.x > 0) index = std::max(index - 1, 0);
    engine::Vector3 viewPosition = view->LocalPosition();
    // Hands the row's offset to the viewport: with the row at -40 and the viewport at 0, they
    // become 0 and -40. PlaceStacks uses their sum, so the chips do not jump and the page move
    // starts where the finger let go.
    viewPosition.x += rowPosition.x;
    view->SetLocalPosition(viewPosition);
    row->SetLocalPosition({0, rowPosition.y, rowPosition.z});
    RefreshArrows();
    StartPageMove(shell::LerpEasing::EaseOut);
}

void ChipNavigation::ShowForTutorial(int stepID) {
    if (stepID == 0 || stepID == 7) ShowChips(true);
}

// Every sequence below is named before it is awaited: g++ 12 destroys the
// temporaries of a co_await expression twice. They run on this behaviour's
// runner, so their steps may use this.
engine::Sequence ChipNavigation::Unfold(bool withReturnLayer) {
    if (withReturnLayer) SetShown(returnLayer, true);
    shared<ChipNavigation>().OnShowManual.Raise();
    engine::Sequence unfold = shell::LerpHelper::Interpolate(ScaledDuration(FoldDuration),
                                                             shell::LerpEasing::EaseInAndOut,
                                                             [this](float t) { ApplyLayout(t); });
    co_await unfold;
    // Started rather than awaited, so OnShow is raised without waiting for the arrows, and the
    // handle lets ShowChips and HideChips stop the fade.
    arrowSequence = StartSequence(FadeArrows(true));
    shared<ChipNavigation>().OnShow.Raise();
}

engine::Sequence ChipNavigation::Fold(bool returnLayerPressed) {
    // An unfold cut short may not have shown the arrows yet; then there is nothing to fade out.
    // The left arrow answers for both, as they are switched together.
    if (engine::Node* arrow = leftArrow.Get(); arrow != nullptr && arrow->ActiveSelf()) {
        engine::Sequence fadeOut = FadeArrows(false);
        co_await fadeOut;
    }
    SetShown(leftArrow, false);
    SetShown(rightArrow, false);
    engine::Sequence fold = shell::LerpHelper::InterpolateToZero(
        ScaledDuration(FoldDuration), shell::LerpEasing::EaseInAndOut,
        [this](float t) { ApplyLayout(t); });
    co_await fold;
    // Reached only if the fold runs to its end. A fold from the return layer or a remote hide
    // raises neither event, so it starts no round.
    if (!returnLayerPressed) {
        shared<DealButton>().OnPressed.Raise();
        shared<ChipNavigation>().OnHide.Raise();
    }
}

engine::Sequence ChipNavigation::FadeArrows(bool fadeIn) {
    SetShown(leftArrow, true);
    SetShown(rightArrow, true);
    const shell::LerpHelper::EachFrame eachFrame = [this](float t) { SetArrowFade(t); };
    if (fadeIn) {
        engine::Sequence fade = shell::LerpHelper::Interpolate(
            ArrowFadeDuration, shell::LerpEasing::EaseInAndOut, eachFrame);
        co_await fade;
        shared<ChipNavigation>().OnFade.Raise();
    } else {
        engine::Sequence fade = shell::LerpHelper::InterpolateToZero(
            ArrowFadeDuration, shell::LerpEasing::EaseInAndOut, eachFrame);
        co_await fade;
    }
}

engine::Sequence ChipNavigation::RefreshArrowColors() {
    engine::Node* left = leftArrow.Get();
    engine::Node* right = rightArrow.Get();
    if (left == nullptr || right == nullptr) co_return;
    // Starting from the present colours lets a refresh that replaces an unfinished one carry on
    // without a jump.
    const engine::Color leftFrom = left->GetColor();
    const engine::Color rightFrom = right->GetColor();
    const engine::Color leftTo = LeftArrowTarget();
    const engine::Color rightTo = RightArrowTarget();
    const shell::LerpHelper::EachFrame eachFrame = [=, this](float t) {
        if (engine::Node* l = leftArrow.Get()) l->SetColor(Mix(leftFrom, leftTo, t));
        if (engine::Node* r = rightArrow.Get()) r->SetColor(Mix(rightFrom, rightTo, t));
    };
    engine::Sequence refresh =
        shell::LerpHelper::Interpolate(ArrowRefreshDuration, shell::LerpEasing::EaseOut, eachFrame);
    co_await refresh;
}

engine::Sequence ChipNavigation::MovePage(shell::LerpEasing easing) {
    engine::Node* view = viewport.Get();
    if (view == nullptr) co_return;
    isMoving = true;
    const engine::Vector3 from = view->LocalPosition();
    // The target comes from the slide index and not from the present position, so a move that
    // begins off a slide still ends exactly on one.
    const engine::Vector3 to{
        static_cast<float>(shared<ChipNavigation>().index) * unfolded.slideWidth, 0, from.z};
    const shell::LerpHelper::EachFrame eachFrame = [=, this](float t) {
        if (engine::Node* v = viewport.Get()) v->SetLocalPosition(from + (to - from) * t);
    };
    engine::Sequence move = shell::LerpHelper::Interpolate(PageMoveDuration, easing, eachFrame);
    co_await move;
    isMoving = false;
}

void ChipNavigation::StartPageMove(shell::LerpEasing easing) {
    StopSequence(pageSequence);
    isMoving = false;
    pageSequence = StartSequence(MovePage(easing));
}

void ChipNavigation::ApplyLayout(float t) {
    unfoldProgress = t;
    currentLayout = Layout::Lerp(folded, unfolded, t);
    if (engine::Node* view = scrollView.Get()) {
        view->SetLocalPosition(
            {currentLayout.scrollViewPosition.x, currentLayout.scrollViewPosition.y, 0});
        view->SetSize(currentLayout.scrollViewSize);
    }
    if (engine::Node* port = viewport.Get()) {
        // The slide width changes during the fold, so the offset is worked out anew to keep the
        // current slide in place.
        port->SetLocalPosition(
            {static_cast<float>(shared<ChipNavigation>().index) * currentLayout.slideWidth, 0, 0});
    }
    if (engine::Node* mask = backgroundMask.Get()) mask->SetColor({t, t, t, t});
    PlaceStacks();
}

void ChipNavigation::PlaceStacks() {
    engine::Node* row = availableChipSet.Get();
    engine::Node* port = viewport.Get();
    if (row == nullptr || port == nullptr) return;
    // Positions are measured from the centre of the scroll view, so its edges lie at minus and
    // plus this value.
    const float halfWidth = currentLayout.scrollViewSize.x / 2;
    const float rowOffset = port->LocalPosition().x + row->LocalPosition().x;
    for (std::size_t i = 0; i < row->ChildCount(); ++i) {
        engine::Node& stack = row->Child(i);
        // A spacer follows every fifth stack, so a slide is six steps wide.
        const float slot = static_cast<float>(i + i / ChipsPerSlide);
        // With width 600, padding 50 and spacing 100, stack 0 lies at -250 and stack 4 at 150.
        // Stack 5 takes slot 6 and lies at 350, outside the edge at 300 until the viewport or row
        // moves.
        const float x = -halfWidth + currentLayout.leftPadding + slot * currentLayout.spacing;
        stack.SetLocalPosition({x, 0, stack.LocalPosition().z});
        // The viewport's mask: only the stacks inside the scroll view show.
        const bool inside = std::fabs(rowOffset + x) <= halfWidth;
        // This runs every frame, so SetActive is called only on a change.
        if (stack.ActiveSelf() != inside) stack.SetActive(inside);
    }
}

void ChipNavigation::SetArrowFade(float t) {
    if (engine::Node* left = leftArrow.Get()) {
        // The target follows the slide index on every step, so paging during the fade still ends
        // in the right colour.
        left->SetColor(Scaled(LeftArrowTarget(), t));
        left->SetLocalPosition({-ArrowRestX - ArrowTravel * t, ArrowRestY, 0});
    }
    if (engine::Node* right = rightArrow.Get()) {
        right->SetColor(Scaled(RightArrowTarget(), t));
        right->SetLocalPosition({ArrowRestX + ArrowTravel * t, ArrowRestY, 0});
    }
}

void ChipNavigation::RefreshArrows() {
    StopSequence(refreshSequence);
    refreshSequence = StartSequence(RefreshArrowColors());
}

engine::Color ChipNavigation::LeftArrowTarget() const {
    // On the first slide the left arrow is only dimmed; a press still arrives and is clamped in
    // OnArrowPressed.
    return shared<ChipNavigation>().index == 0 ? disabledColor : engine::Color::White();
}

engine::Color ChipNavigation::RightArrowTarget() const {
    return shared<ChipNavigation>().index == SlideCount - 1 ? disabledColor
                                                            : engine::Color::White();
}

float ChipNavigation::ScaledDuration(float seconds) const {
    // Used for folding and unfolding only; arrow fades and page moves keep their plain durations.
    return shell::GameSpeed(context()).GetAnimationTime(seconds);
}

void ChipNavigation::SetShown(const engine::NodeRef& part, bool shown) {
    if (engine::Node* n = part.Get()) n->SetActive(shown);
}

}  // namespace paigow::table
