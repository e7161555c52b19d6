#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cards/CardCombinationData.h"
#include "engine/Event.h"
#include "engine/HeadlessDriver.h"
#include "rules/PaiGowPlayMode.h"
#include "rules/WinLoseData.h"
#include "rules/WinLoseLabelData.h"
#include "shell/GameSpeed.h"

namespace paigow::save {
class GlobalsAccessor;
}

namespace paigow::table {
class CardUI;
class Dealer;
class Hand;
}  // namespace paigow::table

namespace paigow::table::test {

// The table screen in the headless driver, used the way a player uses it:
// tap chips, deal, tap cards and buttons, step frames and read what is shown.
// It also keeps the round's events in the order they were raised, with the
// frame time of each.
class TableScreen {
public:
    struct Options {
        rules::PaiGowPlayMode table = rules::PaiGowPlayMode::Regular;
        double balance = 10000;
        shell::GameSpeed::SpeedType speed = shell::GameSpeed::SpeedType::SuperFast;
        float frameSeconds = 1.0f / 60.0f;
    };

    struct Raised {
        std::string name;
        double time;
    };

    TableScreen();
    explicit TableScreen(Options tableOptions);

private:
    Options options;

public:
    engine::HeadlessDriver driver;

    engine::Context& Context() { return driver.GetContext(); }
    save::GlobalsAccessor& Globals();
    Dealer& TheDealer();
    Hand& PlayerHand();
    Hand& DealerHand();

    // Loads the table screen and lets it settle.
    void Open();
    // The next deal gives these cards, in notation: the dealer's seven, then the player's.
    void StackNextDeal(std::string_view dealerSeven, std::string_view playerSeven);

    void TapChip(int value);
    void TapDeal();
    // Steps until the split button shows; false when it never does.
    bool WaitForSplit();
    // Steps until a round's result has been announced.
    bool WaitForResult();
    // Taps the player's slot that shows the card, and lets its lift finish.
    void TapCard(std::string_view card);
    void PickLowHand(std::string_view first, std::string_view second);
    void TapSplit();

    // "Canvas/Table/PlayerHand/CardHolder3": the slot whose card shows that face.
    std::string SlotShowing(std::string_view card) const;
    // The card object of a card in notation.
    CardUI& CardObject(std::string_view card);
    // How high the card sits above its slot.
    float Lift(std::string_view card);

    std::vector<std::string> EventNames() const;
    std::vector<std::string> EventNamesSince(std::string_view first) const;
    double TimeOf(std::string_view name) const;
    int Count(std::string_view name) const;

    std::vector<Raised> events;
    std::optional<rules::WinLoseData> result;
    std::optional<rules::WinLoseLabelData> labels;
    std::optional<cards::CardCombinationData> preview;

private:
    void Record(std::string_view name);
    void Listen();
    int MaxWaitFrames() const;

    engine::SubscriptionSet listeners;
};

}  // namespace paigow::table::test
