/*
 * Drives the table screen for tests while recording what happens to the stake and the balance. The
 * constructor subscribes to the table's events, and those listeners move the round's stage on,
 * note debits and results, and take snapshots of the stake. Tests open the table, then tap or step
 * frame by frame, and read the recorded fields afterwards. Stake values come from two sources, the
 * bet handler and the chip nodes in the scene, so a mismatch between them shows up in a
 * comparison.
 */
#include "table/round/StakeTable.h"

#include <algorithm>
#include <ostream>
#include <string>

#include "engine/App.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Rect.h"
#include "save/ChipsSpentType.h"
#include "save/GlobalsAccessor.h"
#include "table/chips/ChipSelectionLogic.h"
#include "table/chips/ChipTableBuilder.h"
#include "table/controls/DealButton.h"
#include "table/round/BetHandler.h"
#include "table/round/SplitButton.h"

namespace paigow::table::test {

namespace {

// The chip's value is read from its image name: "chip_100" gives 100, and a name without the
// prefix gives 0. A prefix with no number after it makes std::stod throw.
double ValueOfSprite(const std::string& sprite) {
    const std::string prefix = "chip_";
    if (sprite.rfind(prefix, 0) != 0) return 0;
    return std::stod(sprite.substr(prefix.size()));
}

// The enum's numeric value is what picks the spot's node name, so the order of BetHolder::Type and
// the builder's names must agree.
std::string SpotPath(BetHolder::Type spot) {
    return "Canvas/" + std::string(ChipTableBuilder::SpotsName) + "/" +
           std::string(ChipTableBuilder::SpotName(static_cast<int>(spot)));
}

std::string StackPath(BetHolder::Type spot) {
    return SpotPath(spot) + "/Stack";
}

void PrintChips(const std::vector<double>& chips, std::ostream& out) {
    out << '{';
    for (std::size_t i = 0; i < chips.size(); ++i) out << (i == 0 ? "" : " ") << chips[i];
    out << '}';
}

}  // namespace

const char* NameOf(RoundStage stage) {
    switch (stage) {
        case RoundStage::Betting:
            return "betting";
        case RoundStage::PickerFolding:
            return "the picker folding after the deal was accepted";
        case RoundStage::CardsOut:
            return "the cards being out";
        case RoundStage::ShowingDown:
            return "the showdown after the split";
        case RoundStage::PayingOut:
            return "the payout";
    }
    return "?";
}

std::ostream& operator<<(std::ostream& out, RoundStage stage) {
    return out << NameOf(stage);
}

void PrintTo(const StakeView& view, std::ostream* out) {
    *out << "play " << view.play << " ";
    PrintChips(view.playChips, *out);
    *out << ", side " << view.side << " ";
    PrintChips(view.sideChips, *out);
    *out << ", balance " << view.balance;
}

void StakeTable::RecordingLoader::GoTo(LoadTarget target) {
    table->leaves.push_back({target, table->stage, table->frame});
}

StakeTable::StakeTable(TableScreen::Options options) : screen(options), table(options.table) {
    // The loader keeps a pointer to this object and the context is handed a reference to the
    // loader, so a StakeTable must stay where it was constructed.
    loader.table = this;
    engine::Context& context = screen.Context();
    context.ProvideReference<shell::ILoadingScreenLoader>(loader);

    // Starts from the opening balance because the listener only ever lowers it; starting from 0
    // would hide a lowest balance of, say, 400.
    lowestBalance = options.balance;
    save::GlobalsAccessor& globals = Globals();
    listeners.Add(globals.OnMoneyChanged,
                  [this](double balance) { lowestBalance = std::min(lowestBalance, balance); });
    listeners.Add(globals.OnMoneySpending, [this](double amount, save::ChipsSpentType reason) {
        if (reason == save::ChipsSpentType::Gameplay) debits.push_back({amount, frame});
    });

    auto& deal = context.Shared<DealButton>();
    listeners.Add(deal.OnPressedPreparation, [this] { stage = RoundStage::PickerFolding; });
    // These are heard before the table's own listeners, which subscribe when
    // the table wakes: at the deal before the stake is taken, at the result
    // before the credit and before the chips move.
    listeners.Add(deal.OnPressed, [this] {
        // The snapshot has to be taken inside the event: read after the frame, it would already
        // include the debit.
        stakeAtDeal = Stake();
        stage = RoundStage::CardsOut;
    });
    listeners.Add(context.Shared<SplitButton>().OnPressed,
                  [this] { stage = RoundStage::ShowingDown; });
    listeners.Add(context.Shared<BetHandler>().OnWinLose, [this](const rules::WinLoseData& data) {
        results.push_back(data);
        stakeAtResult = Stake();
        stage = RoundStage::PayingOut;
    });
    listeners.Add(context.Shared<ChipSelectionLogic>().OnPayoutHandled,
                  [this] { stage = RoundStage::Betting; });
}

void StakeTable::Open() {
    screen.Open();
    frame = 0;
}

bool StakeTable::TryTap(std::string_view nameOrPath) {
    return TryTap(Driver().Find(nameOrPath));
}

bool StakeTable::TryTap(const engine::Node* node) {
    engine::Input& input = Driver().GetApp().GetInput();
    bool takes = node != nullptr && node->ActiveInHierarchy() && node->EffectiveAlpha() > 0 &&
                 node->Interactable();
    if (takes) {
        const engine::Rect rect = node->WorldRect();
        const engine::Vector2 centre = rect.Center();
        // The hit test must return this very node, so anything else that catches the pointer at
        // the centre makes the tap count as not taken.
        takes = rect.Width() > 0 && rect.Height() > 0 && input.HitTest(centre) == node;
        if (takes) {
            // Press and release are both queued ahead of the single step below, so a tap costs one
            // frame, the same as a refused one.
            input.QueuePointerDown(centre);
            input.QueuePointerUp(centre);
        }
    }
    Step();
    return takes;
}

void StakeTable::Step() {
    Driver().Step();
    // Counted after the driver's step, so an event raised during the first step after Open is
    // recorded with frame 0.
    ++frame;
}

void StakeTable::PressBack() {
    Driver().PressBack();
    ++frame;
}

BetHolder::Type StakeTable::SideSpot() const {
    return table == rules::PaiGowPlayMode::FaceUp ? BetHolder::Type::AceHighBonus
                                                  : BetHolder::Type::FortuneBonus;
}

std::string StakeTable::SpotButton(BetHolder::Type spot) {
    return SpotPath(spot) + "/Button";
}

const engine::Node* StakeTable::TopChipOn(BetHolder::Type spot) const {
    const engine::Node& stack = screen.driver.Get(StackPath(spot));
    // Walks from the last child down, as later children lie higher. The test runs before the
    // decrement, so three children give 2, 1, 0 and an empty stack skips the loop without the
    // unsigned index wrapping inside it.
    for (std::size_t i = stack.ChildCount(); i-- > 0;) {
        const engine::Node& chip = stack.Child(i);
        if (chip.ActiveInHierarchy()) return &chip;
    }
    return nullptr;
}

std::vector<double> StakeTable::ChipsOn(BetHolder::Type spot) const {
    std::vector<double> chips;
    const engine::Node& stack = screen.driver.Get(StackPath(spot));
    for (std::size_t i = 0; i < stack.ChildCount(); ++i) {
        const engine::Node& chip = stack.Child(i);
        if (chip.ActiveInHierarchy()) chips.push_back(ValueOfSprite(chip.Image()));
    }
    return chips;
}

StakeView StakeTable::Stake() {
    const BetHandler bets(screen.Context());
    return {.play = bets.PlayBet(),
            .side = bets.Bet(SideSpot()),
            .playChips = ChipsOn(BetHolder::Type::Play),
            .sideChips = ChipsOn(SideSpot()),
            .balance = Globals().Money()};
}

}  // namespace paigow::table::test
