#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "rules/PaiGowPlayMode.h"
#include "rules/Settlement.h"

namespace paigow::rules {

// The exact worth of every way to set seven cards: each of the 21 settings is settled against
// every hand the dealer can hold from the other cards, set by the house way, with the table's
// copy rule, commission and forced push. Between dealer cards of equal rank the dealing order
// can change what the house way makes of a flush, so such hands count every order of those
// cards equally, as a shuffled deck deals them.
//
// Compute reads only its arguments and tables that are never written after they are built, so
// it may run on any thread, several at once; it spreads its own work over `threads` workers.
class SettingOdds {
public:
    static constexpr std::size_t SettingCount = 21;

    struct Options {
        PaiGowPlayMode table = PaiGowPlayMode::Regular;
        // Who takes copies at the regular table (Settlement::BankerAtDealer / BankerAtPlayer).
        int bankerChipPosition = Settlement::BankerAtDealer;
        // Worker threads; 0 means one per core.
        unsigned threads = 1;
        // Set from anywhere to stop early; the result is then not complete.
        const std::atomic<bool>* cancel = nullptr;
        // Called on the calling thread a few times a second with the share done (0..1).
        std::function<void(double)> progress;
    };

    struct Setting {
        // GlobalIds, in the order the cards were given.
        std::array<std::int32_t, 2> low{};
        std::array<std::int32_t, 5> high{};
        bool isFoul = false;
        // The setting the house way makes of the player's cards.
        bool isHouseWay = false;
        // Of the play bet, over every dealer hand.
        double win = 0;
        double push = 0;
        double loss = 0;
        // Net, per unit of play bet: a sure win is +0.95 at the regular table, a sure loss -1.
        double expectedReturn = 0;
    };

    struct Result {
        // False when cancelled, or when the cards were not seven different cards of the deck.
        bool complete = false;
        // Best first: by expected return, then by the chance to win.
        std::vector<Setting> settings;
        std::uint64_t dealerHands = 0;

        const Setting* HouseWay() const;
    };

    // dealtIds: the player's seven cards as GlobalIds, in the order dealt (it decides between
    // cards of equal rank, as at the table).
    static Result Compute(std::span<const std::int32_t> dealtIds, const Options& options);
    // The same against every seven of the given cards only (a smaller deck, for checks).
    static Result Compute(std::span<const std::int32_t> dealtIds,
                          std::span<const std::int32_t> dealerCards, const Options& options);
};

}  // namespace paigow::rules
