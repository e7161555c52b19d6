#pragma once

namespace paigow::engine {

// An RGBA colour, each channel 0..1. The node's alpha is kept apart from the
// colour's so fades do not fight with tints.
struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
};

}  // namespace paigow::engine
