#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "cards/Card.h"
#include "cards/GlobalIdList.h"
#include "cards/HandPointers.h"

namespace paigow::cards::test {

// Cards in notation, "As Kd 9c X", in the order given. Throws on a bad token so a typo in a
// table of cases fails loudly.
CardList Hand(std::string_view text);

// The deck GlobalIds of cards in notation, in the order given.
std::vector<std::int32_t> Ids(std::string_view text);

std::vector<std::int32_t> ToVector(const GlobalIdList& ids);

// A hand sorted the way the evaluators expect, with the pointer view they read.
class SortedHand {
public:
    explicit SortedHand(std::string_view text);
    HandView View() const { return pointers.View(); }

private:
    CardList cards;
    HandPointers pointers;
};

}  // namespace paigow::cards::test
