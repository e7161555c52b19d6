#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "cards/CardCombination.h"

namespace paigow::tools {

// Counts the Fortune Bonus category of every seven-card hand of the 53-card deck, spread over
// worker threads that each count on their own and are summed at the end.
class FortuneBonusCensus {
public:
    using Type = cards::CardCombination::Type;

    // C(53, 7): every hand the player can be dealt.
    static constexpr std::uint64_t HandCount = 154143080;

    struct Result {
        std::array<std::uint64_t, cards::CardCombination::TypeCount> counts{};
        std::uint64_t total = 0;
        unsigned threads = 0;
        double wallSeconds = 0;

        std::uint64_t Count(Type type) const { return counts[static_cast<std::size_t>(type)]; }
        // What a one-chip bet returns on average, the stake included (1 would be an even game).
        double ExpectedReturn() const;
    };

    // threads 0 means one per core. progress, when set, is called on the calling thread a few
    // times a second with the share of hands counted so far (0..1).
    static Result Run(unsigned threads, const std::function<void(double)>& progress = {});
};

}  // namespace paigow::tools
