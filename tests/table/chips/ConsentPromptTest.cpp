#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "save/GlobalsAccessor.h"
#include "save/PlayerPrefKeys.h"
#include "shell/privacy/PrivacyHandler.h"
#include "shell/privacy/PrivacyPopup.h"
#include "table/TableScreen.h"
#include "table/chips/ChipSelectionLogic.h"

namespace paigow::table {
namespace consent_prompt_test {

using shell::PrivacyPopup;
using test::TableScreen;

// Two pairs against jack high: the player takes both hands.
constexpr std::string_view DealerSeven = "2d 3c 4s 6d 8h Tc Js";
constexpr std::string_view PlayerSeven = "Kh Kd As Ad Qc Qs 7h";

// The table with the game's consent flow, for a player of a known country
// who has played a given number of hands before this visit.
class ConsentTable {
public:
    ConsentTable(int playedHands, bool withinEU, std::optional<std::string> consent) {
        table.Globals().SetPlayedHands(playedHands);
        table.Globals().SetUserWithinEU(withinEU);
        table.driver.Store().SetString(save::PlayerPrefKeys::USER_COUNTRY, withinEU ? "AT" : "CA");
        if (consent) table.driver.Store().SetString(save::PlayerPrefKeys::GDPR, *consent);
        shell::PrivacyHandler::Install(table.driver.Scenes());
        listeners.Add(table.Context().Shared<ChipSelectionLogic>().OnPayoutHandled, [this] {
            ++payouts;
            promptAtPayout = table.driver.IsVisible(PrivacyPopup::NodeName);
        });
        table.Open();
    }

    // One hand from the chip to the end of its payout; whether the consent
    // dialog shows then.
    bool PlayHand() {
        const int before = payouts;
        table.result.reset();
        table.TapChip(100);
        table.StackNextDeal(DealerSeven, PlayerSeven);
        table.TapDeal();
        if (!table.WaitForSplit()) throw std::runtime_error("the hand never reached the split");
        table.PickLowHand("Kh", "Kd");
        table.TapSplit();
        if (!table.driver.StepUntil([&] { return payouts > before; }, 3000))
            throw std::runtime_error("the payout never ended");
        table.driver.Step();
        return table.driver.IsVisible(PrivacyPopup::NodeName);
    }

    TableScreen table;
    int payouts = 0;
    // Whether the dialog already showed as the payout ended.
    bool promptAtPayout = false;

private:
    engine::SubscriptionSet listeners;
};

TEST(ConsentPrompt, AnEUPlayerNeverAskedIsAskedOnceThePayoutOfTheTwoHundredFiftiethHandIsOver) {
    ConsentTable at(248, true, std::nullopt);
    EXPECT_FALSE(at.PlayHand());
    EXPECT_EQ(at.table.Globals().PlayedHands(), 249);

    EXPECT_TRUE(at.PlayHand());
    EXPECT_EQ(at.table.Globals().PlayedHands(), 250);
    EXPECT_FALSE(at.promptAtPayout);
    // Not from the options: the player may put it off, and does.
    EXPECT_TRUE(at.table.driver.IsVisible(PrivacyPopup::LaterButtonName));
    EXPECT_FALSE(at.table.driver.IsVisible(PrivacyPopup::RefuseButtonName));
    at.table.driver.Tap(PrivacyPopup::LaterButtonName);
    EXPECT_EQ(at.table.driver.Store().GetString(save::PlayerPrefKeys::GDPR), "ConsentGivenNo");

    // Answered, it is not asked again.
    EXPECT_FALSE(at.PlayHand());
}

TEST(ConsentPrompt, NoPromptOutsideTheEUOrOnceAChoiceIsStored) {
    struct Case {
        const char* what;
        bool withinEU;
        std::optional<std::string> consent;
    };
    for (const Case& c : {Case{"outside the EU", false, std::nullopt},
                          Case{"allowed before", true, "ConsentGivenYes"},
                          Case{"refused before", true, "ConsentGivenNo"}}) {
        SCOPED_TRACE(c.what);
        ConsentTable at(300, c.withinEU, c.consent);
        EXPECT_FALSE(at.PlayHand());
    }
}

}  // namespace consent_prompt_test
}  // namespace paigow::table
