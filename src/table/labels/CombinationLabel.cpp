/*
 * Shows the names of the hands: the preview while the player arranges cards, then separate low and
 * high labels, and the dealer's names on the reveal or the forced push. One class plays all these
 * parts, chosen by type and handType. The player's labels all record the previewed names, but only
 * the preview label writes them at once; after the split the low and high labels show what they
 * recorded and fly out from the preview's place. The state flag says whether a label counts as
 * showing, and one fade handle carries its fades and flights, so a new one replaces the old.
 */
#include "table/labels/CombinationLabel.h"

#include <utility>

#include "engine/Node.h"
#include "shell/LerpHelper.h"
#include "table/chips/ChipGameModule.h"
#include "table/chips/ChipNavigation.h"
#include "table/chips/IX2ButtonEvents.h"
#include "table/controls/DealButton.h"
#include "shell/GameSpeed.h"
#include "table/labels/AlphaFade.h"
#include "table/round/Dealer.h"
#include "table/round/Hand.h"
#include "table/round/SplitButton.h"

namespace paigow::table {

void CombinationLabel::ProvideTo(engine::Context& context) {
    context.ProvideReference<ICombinationLabel>(context.Service<Channel>());
}

engine::Node& CombinationLabel::Label() const {
    return text != nullptr ? *text : node();
}

// Worked out anew for each fade, so a changed game speed counts from the next one.
float CombinationLabel::FadeDuration() const {
    return shell::GameSpeed(context()).GetAnimationTime(FadeTime);
}

void CombinationLabel::Awake() {
    ProvideTo(context());
    Label().SetAlpha(0);
    // The home position must be taken before the first flight, which moves the label away and ends
    // here.
    ownPosition = Label().LocalPosition();
}

void CombinationLabel::OnEnable() {
    subscriptions.Clear();
    if (type == Type::Player) {
        auto& hand = shared<Hand>();
        subscriptions.Add(hand.OnPreviewHandSelection,
                          [this](const cards::CardCombinationData& data) { ShowPreview(&data); });
        subscriptions.Add(hand.OnHandHideCombination, [this] { TryHide(); });
        subscriptions.Add(shared<SplitButton>().OnPressed, [this] { SplicePreviewLabels(); });
    } else {
        auto& dealer = shared<Dealer>();
        subscriptions.Add(dealer.OnRevealDealerHand,
                          [this](const cards::CardCombinationData& data) { ShowDealer(data); });
        subscriptions.Add(dealer.OnDealerHighHandAcePaiGow,
                          [this](const cards::CardCombinationData& data) { ShowDealerPush(data); });
    }
    subscriptions.Add(shared<DealButton>().OnPrepareForNextRound, [this] { TryHide(); });
    if (auto* x2 = context().Find<IX2ButtonEvents>()) {
        subscriptions.Add(x2->OnPressed(), [this] { TryHide(); });
    }
    subscriptions.Add(shared<ChipGameModule>().OnAnyChipPressed, [this] { TryHide(); });
    // Opening the picker hides without asking state, unlike the triggers above.
    subscriptions.Add(shared<ChipNavigation>().OnPressed, [this] { Hide(); });
}

void CombinationLabel::OnDisable() {
    subscriptions.Clear();
}

void CombinationLabel::ShowPreview(const cards::CardCombinationData* data) {
    if (data == nullptr) return;
    // An unchanged hand neither restarts the fade nor reports the foul again. After a hide, state
    // is false, so the same hand is shown once more.
    if (state && data->isFoul == oldFoulState && data->lowHandName == oldLowHandName &&
        data->highHandName == oldHighHandName) {
        return;
    }
    oldFoulState = data->isFoul;
    oldLowHandName = data->lowHandName;
    oldHighHandName = data->highHandName;
    state = true;
    // Raised before the handType check, so low and high labels of the player report it too, not
    // just the preview.
    shared<CombinationLabel>().OnFoulDetected.Raise(oldFoulState);
    if (handType != HandType::Preview) return;
    // The high hand comes first: "Pair" and "Ace" read "Pair + Ace", with the suffix added on a
    // foul.
    std::string preview = oldHighHandName + " + " + oldLowHandName;
    if (oldFoulState) preview += FoulSuffix;
    SetText(std::move(preview));
    FadeIn();
}

// Relies on the names ShowPreview recorded earlier; the split itself brings no data.
void CombinationLabel::SplicePreviewLabels() {
    if (handType == HandType::LowHand) {
        SetText(oldLowHandName);
    } else if (handType == HandType::HighHand) {
        SetText(oldHighHandName);
    } else {
        Hide();
        return;
    }
    StopFades();
    engine::Node& label = Label();
    // With no preview holder the flight starts and ends at home, which leaves a plain fade-in.
    engine::Vector3 from = ownPosition;
    if (previewHolder != nullptr) {
        // The preview's place in this label's own coordinates.
        label.SetWorldPosition(previewHolder->WorldPosition());
        from = label.LocalPosition();
    }
    // The label was just moved to the preview's place, so without a flight it has to be put back
    // home and made visible here.
    if (!IsActiveAndEnabled()) {
        label.SetLocalPosition(ownPosition);
        label.SetAlpha(1);
        return;
    }
    fade = StartSequence(FlyFromPreview(from, ownPosition));
}

engine::Sequence CombinationLabel::FlyFromPreview(engine::Vector3 from, engine::Vector3 to) {
    engine::NodeRef label = Label().Ref();
    engine::Sequence flight =
        shell::LerpHelper::Interpolate(FadeDuration(), [label, from, to](float t) {
            engine::Node* n = label.Get();
            if (n == nullptr) return;
            // Measured back from the end, so t = 1 lands exactly on it. From x 100 to 300, t =
            // 0.25 gives 300 - 200 * 0.75 = 150.
            n->SetLocalPosition(to - (to - from) * (1 - t));
            n->SetAlpha(t);
        });
    co_await flight;
}

void CombinationLabel::ShowDealer(const cards::CardCombinationData& data) {
    state = true;
    if (handType != HandType::LowHand && handType != HandType::HighHand) {
        // A label that is neither low nor high has no dealer text; Hide also takes back the state
        // set above.
        Hide();
        return;
    }
    ShowDealerTexts(data);
    FadeIn();
}

void CombinationLabel::ShowDealerPush(const cards::CardCombinationData& data) {
    state = true;
    if (handType != HandType::LowHand && handType != HandType::HighHand) {
        Hide();
        return;
    }
    ShowDealerTexts(data);
    // The low label gets the same push, so only the dealer's high label reports that the
    // preparation is finished.
    if (type == Type::Dealer && handType == HandType::HighHand) {
        FadeIn([this] { shared<CombinationLabel>().OnDealerPushPreparationFinished.Raise(); });
    } else {
        FadeIn();
    }
}

void CombinationLabel::ShowDealerTexts(const cards::CardCombinationData& data) {
    SetText(handType == HandType::HighHand ? data.highHandName : data.lowHandName);
}

void CombinationLabel::TryHide() {
    // Several triggers can come in a row, such as a chip press and then the deal button. The later
    // ones find state false and leave the running fade-out alone.
    if (state) Hide();
}

void CombinationLabel::Hide() {
    state = false;
    // A fade-in still running would work against the fade-out. The new fade begins at the alpha
    // reached so far.
    StopFades();
    engine::Node& label = Label();
    if (label.Alpha() > 0 && label.ActiveInHierarchy() && IsActiveAndEnabled()) {
        fade = StartSequence(AlphaFade::To(label.Ref(), 0, FadeDuration()));
    }
}

void CombinationLabel::SetText(std::string value) {
    Label().SetText(std::move(value));
}

void CombinationLabel::StopFades() {
    if (fade) StopSequence(fade);
    fade = {};
}

void CombinationLabel::FadeIn(std::function<void()> onDone) {
    StopFades();
    if (!IsActiveAndEnabled()) {
        // A label that cannot animate shows at once; the forced push must
        // not wait for a fade that never runs.
        Label().SetAlpha(1);
        if (onDone) onDone();
        return;
    }
    fade = StartSequence(AlphaFade::To(Label().Ref(), 1, FadeDuration(), shell::LerpEasing::Linear,
                                       std::move(onDone)));
}

}  // namespace paigow::table
