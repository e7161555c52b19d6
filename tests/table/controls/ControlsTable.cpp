/*
 * Builds a table screen that runs headless with the real controls and bets but no round, so tests
 * can tap chips and buttons and end rounds by hand. The constructor provides the fakes and
 * registers the scene; Open then writes the options into the globals, wires the bets to the deal
 * and chip events, loads the scene and waits for the picker to rest. Stakes outlive the BetHandler
 * that set them, which is why short-lived handlers here and in the tests see the same bet. Picker
 * and SettlePicker look up a node of the loaded scene, so they belong after the load.
 */
#include "table/controls/ControlsTable.h"

#include <algorithm>
#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "rules/WinLoseData.h"
#include "save/GlobalsAccessor.h"
#include "table/chips/BetHolder.h"
#include "table/chips/ChipGameModule.h"
#include "table/chips/ChipNavigation.h"
#include "table/chips/ChipSelectionLogic.h"
#include "table/controls/BackToLobby.h"
#include "table/controls/DealButton.h"
#include "table/controls/NotInteractableOnDeal.h"
#include "table/controls/TableControlsBuilder.h"
#include "table/round/BetHandler.h"

namespace paigow::table::test {

namespace {
constexpr double PickerChips[] = {100,    500,     1000,    5000,     25000,   100000,
                                  500000, 1000000, 5000000, 10000000, 20000000};

// Marks the play spot when the table opens and announces its touches, as
// the table's spots do.
class StandInSpot final : public engine::Behaviour {
protected:
    // Raised from Start so that the play spot is already chosen when the screen has opened: chips
    // tapped right away go to the play bet, with no touch on the spot first.
    void Start() override {
        shared<BetHolder>().OnBetHolderPressed.Raise(BetHolder::Type::Play);
        shared<BetHolder>().OnInitialBetHolderPress.Raise();
    }
    void OnPointerClick(const engine::PointerEvent&) override {
        shared<BetHolder>().OnBetHolderPressed.Raise(BetHolder::Type::Play);
    }
};

void BuildScene(engine::Scene& scene) {
    engine::Node& canvas = scene.CreateRoot("Canvas");
    canvas.SetSize(1950, 900);
    engine::Node& spot = canvas.AddChild(ControlsTable::SpotName);
    spot.SetLocalPosition(
        {-400, -60, 0});  // clear of the table's centre, where a tap closes the picker
    spot.SetSize(160, 100);
    spot.SetInteractable(true);
    spot.AddBehaviour<StandInSpot>();
    engine::Node& locked = canvas.AddChild(ControlsTable::LockedButtonName);
    locked.SetLocalPosition({-760, 300, 0});
    locked.SetSize(120, 60);
    locked.SetInteractable(true);
    locked.AddBehaviour<NotInteractableOnDeal>();

    // The controls have to be built before the lines below, which look up BackToLobby and the chip
    // row by name and use the result directly.
    TableControlsBuilder::Build(canvas);
    engine::Node& shop = canvas.AddChild(ControlsTable::ShopName);
    shop.SetActive(false);
    canvas.FindChild("BackToLobby")->GetBehaviour<BackToLobby>()->shopScreen = shop.Ref();
    engine::Node& row = *canvas.Find("ChipNavigation/ChipScrollView/ChipViewport/AvailableChipSet");
    for (const double denomination : PickerChips) {
        // Named by the same function the tests tap with, so a tap finds a chip only for an amount
        // listed in PickerChips.
        engine::Node& chip = row.AddChild(ControlsTable::Chip(denomination));
        chip.SetSize(80, 80);
        chip.SetInteractable(true);
        chip.AddBehaviour<ChipGameModule>().moneyValue = denomination;
    }
}
}  // namespace

ControlsTable::ControlsTable() : ControlsTable(Options{}) {}

// The seed is read from the parameter because driver is declared before options and so is
// initialised first, when options holds nothing yet.
ControlsTable::ControlsTable(Options chosen)
    : driver(engine::HeadlessDriver::Options{.seed = chosen.seed}), options(chosen) {
    Context().ProvideReference<economy::INotEnoughCreditsPopup>(notEnoughCredits);
    Context().ProvideReference<economy::IGotCoinsPopup>(gotCoins);
    Context().ProvideReference<shell::IStandardPopup>(popups);
    Context().ProvideReference<shell::ILoadingScreenLoader>(loader);
    driver.RegisterScene(SceneName, BuildScene);
}

save::GlobalsAccessor& ControlsTable::Globals() {
    return Context().Service<save::GlobalsAccessor>();
}

ChipNavigation& ControlsTable::Picker() {
    return *driver.Get("ChipNavigation").GetBehaviour<ChipNavigation>();
}

// The globals are set and the listeners added before the scene loads, so the controls start up
// with the chosen balance, table and rebet setting. A stake stored before this call is kept: tests
// set one first and deal it after opening.
void ControlsTable::Open() {
    Globals().SetMoney(options.balance);
    Globals().SetSelectedTable(options.table);
    Globals().SetAutoRebetOn(options.autoRebet);
    BetHandler bets(Context());
    auto& chips = Context().Shared<ChipGameModule>();
    auto& deal = Context().Shared<DealButton>();
    bets.AddListeners({.onDealPressed = &deal.OnPressed, .onChipPressed = &chips.OnChipPressed});
    driver.LoadScene(SceneName);
    SettlePicker();
}

void ControlsTable::SettlePicker() {
    ChipNavigation& picker = Picker();
    // At rest: fully folded or unfolded with its arrows faded in (or gone).
    driver.StepUntil([&] { return picker.RunningSequenceCount() == 0; });
}

std::string ControlsTable::Chip(double denomination) {
    // The cast drops the decimals std::to_string prints for a double: 100 gives Chip_100 instead
    // of Chip_100.000000.
    return "Chip_" + std::to_string(static_cast<std::int64_t>(denomination));
}

double ControlsTable::PlayBet() {
    return BetHandler(Context()).PlayBet();
}

void ControlsTable::FinishRound() {
    Context().Shared<BetHandler>().OnWinLose.Raise(rules::WinLoseData{});
    Context().Shared<BetHandler>().OnRoundFinished.Raise();
    // As the payout ends: the bets are free again just before betting reopens.
    BetHandler(Context()).UnlockBets();
    Context().Shared<ChipSelectionLogic>().OnPayoutHandled.Raise();
    // One frame lets the controls react, so a test can tap the deal button straight after this
    // method.
    driver.Step();
}

int ControlsTable::CountOf(std::string_view cue) const {
    const auto cues = driver.PlayedCues();
    return static_cast<int>(std::count(cues.begin(), cues.end(), cue));
}

}  // namespace paigow::table::test
