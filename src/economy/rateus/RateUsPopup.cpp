/*
 * Runs the rating dialog from building its nodes to opening a browser or mail program. Build lays
 * out three pages on one frame: star selection, feedback and rating. Show resets them to the star
 * page and stores the reward action, so it has to come before a submit can pay. A submit freezes
 * the star count, runs the reward and then moves to the next page, either at once or after the
 * got-coins dialog closes. The star count decides whether that page asks for feedback or for a
 * public rating, and both of those buttons close the dialog before they open anything.
 */
#include "economy/rateus/RateUsPopup.h"

#include <utility>
#include <vector>

#include "economy/FirebaseEventCreator.h"
#include "economy/IGotCoinsPopup.h"
#include "economy/rateus/NativeReviewPrompt.h"
#include "economy/rateus/RateUsStar.h"
#include "economy/rateus/RateUsStarHolder.h"
#include "economy/titledata/PlayFabTitleData.h"
#include "engine/Audio.h"
#include "engine/Context.h"
#include "engine/DeviceInfo.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/UrlOpener.h"
#include "save/GlobalsAccessor.h"
#include "save/PlayFabUserData.h"
#include "shell/AudioNames.h"
#include "shell/PopupFrame.h"
#include "shell/options/FeedbackMail.h"
#include "shell/options/StudioLinks.h"

namespace paigow::economy {

namespace {

using shell::PopupFrame;

constexpr float RateUsWidth = 1000;
constexpr float RateUsHeight = 620;
constexpr float StarSize = 110;
constexpr float StarSpacing = 140;
constexpr float RateUsTextWidth = RateUsWidth - 160;

engine::Node& AddRateUsText(engine::Node& parent, std::string_view name, float y, float height,
                            std::string text) {
    engine::Node& node = PopupFrame::AddNode(parent, name, 0, y, RateUsTextWidth, height);
    node.SetText(std::move(text));
    return node;
}

engine::Node& AddPage(engine::Node& content, std::string_view name) {
    engine::Node& page = PopupFrame::AddNode(content, name, 0, 0, 0, 0);
    // Pages start hidden; Show and ShowNextPage decide which one is visible, so the three never
    // overlap on the shared content node.
    page.SetActive(false);
    return page;
}

RateUsStarHolder& BuildStars(engine::Node& page) {
    engine::Node& row = PopupFrame::AddNode(page, RateUsPopup::StarsName, 0, -40, 0, 0);
    auto& holder = row.AddBehaviour<RateUsStarHolder>();
    for (int star = 1; star <= RateUsStarHolder::StarCount; ++star) {
        // Star 3 is the centre of the row: star 1 lands at (1 - 3) * 140 = -280 and star 3 at 0.
        const float x = static_cast<float>(star - 3) * StarSpacing;
        engine::Node& node =
            PopupFrame::AddNode(row, RateUsStarHolder::StarName(star), x, 0, StarSize, StarSize);
        node.SetImage(std::string(RateUsStarHolder::UnlitImage));
        node.SetInteractable(true);
        auto& pointer = node.AddBehaviour<RateUsStar>();
        pointer.holder = &holder;
        pointer.star = star;
        // Pushed in ascending order, so star n sits at index n - 1.
        holder.stars.push_back(&node);
    }
    return holder;
}

}  // namespace

void RateUsPopup::Publish(engine::Context& context, RateUsPopup* popup) {
    context.Shared<RateUsPopup>().instance = popup;
}

void RateUsPopup::Withdraw(engine::Context& context, const RateUsPopup* popup) {
    auto& state = context.Shared<RateUsPopup>();
    // Clears the slot only while it still holds this popup. If a newer popup has been published in
    // the meantime, a late withdrawal of the old one leaves the newer one in place.
    if (state.instance == popup) state.instance = nullptr;
}

RateUsPopup& RateUsPopup::Build(engine::Node& popupCanvas) {
    const PopupFrame frame = PopupFrame::Build(popupCanvas, NodeName, RateUsWidth, RateUsHeight,
                                               "RateUsTitle", "RATE US");
    engine::Node& content = frame.content;
    auto& popup = frame.dialog.AddBehaviour<RateUsPopup>();
    popup.contentHolder = &content;
    popup.fader = &frame.fader;

    engine::Node& close = PopupFrame::AddCloseButton(content, CloseButtonName, RateUsWidth / 2 - 60,
                                                     RateUsHeight / 2 - 60, 80);
    // The click handlers built here capture popup by reference, so it must stay alive and at the
    // same address for as long as they can fire.
    close.OnClick().Subscribe([&popup] { popup.OnCloseButtonPressed(); });

    engine::Node& stars = AddPage(content, StarSelectionName);
    AddRateUsText(stars, "RateUsQuestion", 150, 110,
                  "Do you enjoy Pai Gow Poker?\nRate us and collect your free chips:");
    popup.rewardText = &AddRateUsText(stars, RewardTextName, 75, 60, "");
    popup.starHolder = &BuildStars(stars);
    popup.submitButton = &PopupFrame::AddButton(stars, SubmitButtonName, 0, -RateUsHeight / 2 + 80,
                                                260, 84, "SUBMIT");
    popup.submitButton->OnClick().Subscribe([&popup] { popup.SubmitPressed(); });
    popup.starSelection = &stars;
    popup.starsChanged =
        engine::ScopedSubscription(popup.starHolder->OnStarsChanged, [&popup](int count) {
            // Once submitted, a changed star count must not switch the button back on.
            if (!popup.submitted) popup.SetSubmitEnabled(count > 0);
        });

    engine::Node& feedback = AddPage(content, FeedbackContentName);
    AddRateUsText(feedback, "RateUsFeedbackText", 60, 160,
                  "Thank you!\nTell us how we could make the game better for you.");
    PopupFrame::AddButton(feedback, SendFeedbackButtonName, 0, -RateUsHeight / 2 + 80, 340, 84,
                          "SEND FEEDBACK")
        .OnClick()
        .Subscribe([&popup] { popup.SendFeedbackButtonPressed(); });
    popup.feedbackContent = &feedback;

    engine::Node& rate = AddPage(content, RateContentName);
    AddRateUsText(rate, "RateUsRateText", 60, 160,
                  "Thank you!\nWould you tell other players what you think of the game?");
    PopupFrame::AddButton(rate, RateButtonName, 0, -RateUsHeight / 2 + 80, 260, 84, "RATE")
        .OnClick()
        .Subscribe([&popup] { popup.RateButtonPressed(); });
    popup.rateContent = &rate;
    return popup;
}

std::string RateUsPopup::FormatChips(std::int64_t chips) {
    const bool negative = chips < 0;
    // Through the unsigned form, so that the smallest value has a magnitude.
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(chips) : static_cast<std::uint64_t>(chips);
    std::string digits = std::to_string(magnitude);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Puts a comma wherever a multiple of three digits remains. 1234567 has seven digits, so
        // commas fall before index 1 (six left) and index 4 (three left), giving 1,234,567. The i
        // > 0 test keeps 100000 from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return negative ? "-" + grouped : grouped;
}

std::int32_t RateUsPopup::TwoHourBonus() {
    // A source set in the shared state takes precedence; the title data is asked only when there
    // is none.
    const auto& source = shared<RateUsPopup>().TwoHourBonus;
    return source ? source() : context().Service<PlayFabTitleData>().TwoHourBonus();
}

void RateUsPopup::Show(std::function<void()> rewardAction) {
    rewardCoinsAction = std::move(rewardAction);
    submitted = false;
    submittedStars = 0;
    // Drops a wait left over from an earlier submit. Otherwise the got-coins dialog closing later
    // would replace the fresh star page with the next page.
    waitingForGotCoins.Reset();
    InternalShow();
    if (starHolder != nullptr) starHolder->Clear();
    if (starSelection != nullptr) starSelection->SetActive(true);
    if (feedbackContent != nullptr) feedbackContent->SetActive(false);
    if (rateContent != nullptr) rateContent->SetActive(false);
    // Comes after the stars are cleared, so the button starts disabled whatever the clearing
    // reported to the star subscription.
    SetSubmitEnabled(false);
    // Written on every show, so the text follows the bonus as it is now; 50000 reads 50,000.
    if (rewardText != nullptr)
        rewardText->SetText("<color=#FFD633>" + FormatChips(TwoHourBonus()) + "</color><sprite=0>");
}

void RateUsPopup::SetSubmitEnabled(bool on) {
    if (submitButton == nullptr) return;
    submitButton->SetInteractable(on);
    submitButton->SetAlpha(on ? 1.0f : DisabledAlpha);
}

void RateUsPopup::SubmitPressed() {
    const int stars = starHolder != nullptr ? starHolder->SelectedStars() : 0;
    // A repeated press, a press without stars or one on a hidden dialog ends here, before anything
    // is logged or paid. A missing star holder counts as zero stars.
    if (submitted || stars == 0 || !IsShown()) return;
    submitted = true;
    // Kept in a member because the next page may be chosen much later, when the got-coins dialog
    // closes.
    submittedStars = stars;
    SetSubmitEnabled(false);
    context().GetAudio().Play(shell::AudioNames::SND_BUTTON1, shell::AudioNames::SfxCategory,
                              false);

    auto& globals = context().Service<save::GlobalsAccessor>();
    // The flag is read before it is set below, so the event is logged only by a submit that finds
    // it unset.
    if (!globals.ReviewPromptShowed())
        context().Service<FirebaseEventCreator>().LogEvent(
            FirebaseEventCreator::ReviewPromptCalledEvent);
    globals.SetReviewPromptShowed(true);
    globals.ForceShowReviewButton = false;

    // Asked once paid: the payment may be what brings the got-coins dialog.
    // Only the first submit pays.
    if (auto reward = std::exchange(rewardCoinsAction, nullptr)) reward();
    auto* gotCoins = context().Find<IGotCoinsPopup>();
    if (gotCoins != nullptr) {
        waitingForGotCoins = engine::ScopedSubscription(gotCoins->OnGotCoinsClosed, [this] {
            // Ends the wait on the first close, so later got-coins dialogs do not bring this popup
            // back.
            waitingForGotCoins.Reset();
            ShowNextPage();
        });
    }
    if (starSelection != nullptr) starSelection->SetActive(false);
    // The got-coins dialog has the screen to itself until it closes; with
    // none to wait for, the next page follows at once.
    if (gotCoins != nullptr) {
        Hide();
    } else {
        ShowNextPage();
    }
}

void RateUsPopup::ShowNextPage() {
    // Needed on the delayed path, where SubmitPressed has hidden the dialog while the got-coins
    // dialog was up.
    InternalShow();
    if (starSelection != nullptr) starSelection->SetActive(false);
    // The threshold is inclusive: exactly StarsForRating stars already leads to the rating page,
    // one fewer to the feedback page.
    const bool rating = submittedStars >= StarsForRating;
    if (feedbackContent != nullptr) feedbackContent->SetActive(!rating);
    if (rateContent != nullptr) rateContent->SetActive(rating);
}

void RateUsPopup::RateButtonPressed() {
    // Ignores a click that arrives when the dialog is no longer shown, so the rating page is not
    // opened for it.
    if (!IsShown()) return;
    OnCloseButtonPressed();
    context().Service<NativeReviewPrompt>().Show();
}

std::string RateUsPopup::FeedbackMailLink() {
    const auto& device = context().Service<engine::DeviceInfo>();
    // The id is read when the button is pressed, so the mail carries the player current at that
    // moment.
    const std::string playerId = context().Service<save::PlayFabUserData>().CurrentPlayfabID();
    const std::string body = shell::FeedbackMail::Body(
        {device.model, device.operatingSystem, device.appVersion, playerId});
    return shell::FeedbackMail::Link(shell::StudioLinks::SupportAddress,
                                     shell::StudioLinks::FeedbackSubject, body);
}

void RateUsPopup::SendFeedbackButtonPressed() {
    if (!IsShown()) return;
    // The dialog closes first, whether or not a mail program can then be opened; a failure shows
    // only in the log.
    OnCloseButtonPressed();
    const std::string link = FeedbackMailLink();
    auto* opener = context().Find<engine::UrlOpener>();
    // Having no opener is logged as information, while an opener that refuses the link is a
    // warning. Neither message includes the link, which is built with the player's id.
    if (opener == nullptr) {
        context().GetLog().Info("Feedback mail not opened, no mail program to open it in");
        return;
    }
    if (!opener->Open(link)) context().GetLog().Warning("Feedback mail could not be opened");
}

}  // namespace paigow::economy
