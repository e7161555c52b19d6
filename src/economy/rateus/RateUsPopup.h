#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "economy/titledata/PlayFabTitleData.h"
#include "engine/Event.h"
#include "shell/StandardPopup.h"

namespace paigow::engine {
class Context;
class Node;
}  // namespace paigow::engine

namespace paigow::economy {

class RateUsStarHolder;

// Asks for a rating in return for the free bonus. The player lights one to
// five stars and submits; the bonus is paid then (by the caller's reward
// action) and confirmed by the got-coins dialog, after which this dialog
// comes back with its second page: for fewer than five stars, an offer to
// mail the studio; for five, the way to the rating page. Closed before the
// submit, it pays nothing.
class RateUsPopup final : public shell::StandardPopup {
public:
    static constexpr std::string_view NodeName = "RateUsPopup";
    static constexpr std::string_view CloseButtonName = "RateUsCloseButton";
    static constexpr std::string_view StarSelectionName = "RateUsStarSelection";
    static constexpr std::string_view StarsName = "RateUsStars";
    static constexpr std::string_view RewardTextName = "RateUsRewardText";
    static constexpr std::string_view SubmitButtonName = "RateUsSubmitButton";
    static constexpr std::string_view FeedbackContentName = "RateUsFeedbackContent";
    static constexpr std::string_view SendFeedbackButtonName = "RateUsSendFeedbackButton";
    static constexpr std::string_view RateContentName = "RateUsRateContent";
    static constexpr std::string_view RateButtonName = "RateUsRateButton";

    // The free bonus until the title data says otherwise.
    static constexpr std::int32_t DefaultTwoHourBonus = PlayFabTitleData::DefaultTwoHourBonus;
    static constexpr int StarsForRating = 5;
    static constexpr float DisabledAlpha = 0.4f;

    struct Shared {
        // The dialog of the screen on show, published by the screen's registry.
        RateUsPopup* instance = nullptr;
        // The free bonus the reward pays, read each time a dialog opens.
        // Without it, the title data's TwoHourBonus as last received.
        std::function<std::int32_t()> TwoHourBonus;
    };

    static void Publish(engine::Context& context, RateUsPopup* popup);
    static void Withdraw(engine::Context& context, const RateUsPopup* popup);

    // The dialog, hidden, on popupCanvas.
    static RateUsPopup& Build(engine::Node& popupCanvas);

    // "100,000": whole chips with thousands grouped by ",".
    static std::string FormatChips(std::int64_t chips);

    // Opens the star page afresh. rewardCoinsAction pays the bonus; it runs
    // once, on the first submit.
    void Show(std::function<void()> rewardCoinsAction);

    void SubmitPressed();
    void RateButtonPressed();
    void SendFeedbackButtonPressed();

    // The stars the player submitted; 0 before the submit.
    int SubmittedStars() const { return submittedStars; }

    RateUsStarHolder* starHolder = nullptr;
    engine::Node* starSelection = nullptr;
    engine::Node* rewardText = nullptr;
    engine::Node* submitButton = nullptr;
    engine::Node* feedbackContent = nullptr;
    engine::Node* rateContent = nullptr;

private:
    std::int32_t TwoHourBonus();
    void SetSubmitEnabled(bool on);
    void ShowNextPage();
    std::string FeedbackMailLink();

    std::function<void()> rewardCoinsAction;
    int submittedStars = 0;
    // Set by the first submit, so that a second press cannot pay again.
    bool submitted = false;
    engine::ScopedSubscription starsChanged;
    engine::ScopedSubscription waitingForGotCoins;
};

}  // namespace paigow::economy
