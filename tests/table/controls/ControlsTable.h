#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "economy/IGotCoinsPopup.h"
#include "economy/INotEnoughCreditsPopup.h"
#include "engine/HeadlessDriver.h"
#include "rules/PaiGowPlayMode.h"
#include "shell/ILoadingScreenLoader.h"
#include "shell/IStandardPopup.h"

namespace paigow::save {
class GlobalsAccessor;
}

namespace paigow::table {
class ChipNavigation;
}

namespace paigow::table::test {

// The dialogs and the scene switch the controls call, recording the calls.
struct FakeNotEnoughCreditsPopup final : economy::INotEnoughCreditsPopup {
    void Show() override { ++shown; }
    int shown = 0;
};
struct FakeGotCoinsPopup final : economy::IGotCoinsPopup {
    void Show(double) override { shownNow = true; }
    bool IsShown() const override { return shownNow; }
    bool shownNow = false;
};
struct FakeStandardPopup final : shell::IStandardPopup {
    bool AnyPopupOpen() const override { return open; }
    bool BackKeyTakenThisFrame() const override { return closedByBack; }
    bool open = false;
    bool closedByBack = false;
};
struct FakeLoadingScreenLoader final : shell::ILoadingScreenLoader {
    void GoTo(LoadTarget target) override {
        ++calls;
        last = target;
    }
    int calls = 0;
    LoadTarget last = LoadTarget::Game;
};

// A table screen with the controls and no round controller: the picker is
// filled with one tappable chip per denomination, a stand-in play spot
// announces itself and its touches as the table's spots do, and the bets
// take chips and stakes as at the table. The test stands in for the round
// by ending it (FinishRound).
class ControlsTable {
public:
    struct Options {
        double balance = 10000;
        rules::PaiGowPlayMode table = rules::PaiGowPlayMode::Regular;
        bool autoRebet = true;
        std::uint64_t seed = 12345;
    };

    static constexpr const char* SceneName = "ControlsTable";
    static constexpr const char* SpotName = "TestPlaySpot";
    static constexpr const char* LockedButtonName = "TestLockedButton";
    // Stands in for the shop; hidden until a test shows it.
    static constexpr const char* ShopName = "TestShopScreen";

    ControlsTable();
    explicit ControlsTable(Options options);

    engine::HeadlessDriver driver;
    FakeNotEnoughCreditsPopup notEnoughCredits;
    FakeGotCoinsPopup gotCoins;
    FakeStandardPopup popups;
    FakeLoadingScreenLoader loader;

    engine::Context& Context() { return driver.GetContext(); }
    save::GlobalsAccessor& Globals();
    ChipNavigation& Picker();

    // Loads the screen and steps until the picker has unfolded.
    void Open();
    // Steps until the picker is folded or unfolded and at rest.
    void SettlePicker();
    static std::string Chip(double denomination);
    double PlayBet();
    // The payout is over: the round's result unlocks the chips and the
    // table reopens for bets.
    void FinishRound();
    int CountOf(std::string_view cue) const;

private:
    Options options;
};

}  // namespace paigow::table::test
