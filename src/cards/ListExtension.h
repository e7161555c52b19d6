#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <ranges>
#include <utility>
#include <vector>

#include "engine/Random.h"

namespace paigow::cards {

// Generic list operations. The shuffle is a sort by random keys, not an exchange shuffle:
// every element draws a key 0 <= k < 2147483647 in input order and the elements are returned
// in ascending key order, equal keys keeping their input order. Each call uses a generator of
// its own; the input is never modified.
class ListExtension {
public:
    static constexpr std::int32_t KeyLimit = 2147483647;  // keys stay below this

    // A fresh generator seeded from std::random_device.
    template <std::ranges::input_range Range>
    static std::vector<std::ranges::range_value_t<Range>> Shuffle(const Range& sequence) {
        std::random_device device;
        std::seed_seq seeds{device(), device(), device(), device()};
        std::mt19937_64 generator(seeds);
        return ShuffleWith(sequence, generator);
    }

    // A fresh generator seeded from the app's injected randomness (tests and tools fix it).
    template <std::ranges::input_range Range>
    static std::vector<std::ranges::range_value_t<Range>> Shuffle(const Range& sequence,
                                                                  engine::Random& random) {
        return Shuffle(sequence, random.NextSeed());
    }

    // A fresh generator with a fixed seed: the same seed gives the same order.
    template <std::ranges::input_range Range>
    static std::vector<std::ranges::range_value_t<Range>> Shuffle(const Range& sequence,
                                                                  std::uint64_t seed) {
        std::mt19937_64 generator(seed);
        return ShuffleWith(sequence, generator);
    }

    // Keys drawn from the caller's generator.
    template <std::ranges::input_range Range, typename Generator>
    static std::vector<std::ranges::range_value_t<Range>> ShuffleWith(const Range& sequence,
                                                                      Generator& generator) {
        std::vector<std::pair<std::int32_t, std::size_t>> keyed;
        std::vector<std::ranges::range_value_t<Range>> items;
        for (const auto& item : sequence) {
            const auto key = static_cast<std::int32_t>(engine::UniformBelow(generator, KeyLimit));
            keyed.emplace_back(key, items.size());
            items.push_back(item);
        }
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::ranges::range_value_t<Range>> shuffled;
        shuffled.reserve(items.size());
        for (const auto& [key, index] : keyed) shuffled.push_back(items[index]);
        return shuffled;
    }
};

}  // namespace paigow::cards
