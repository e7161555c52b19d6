#pragma once

#include <optional>
#include <string_view>

#include "engine/Color.h"

namespace paigow::frontend {

// The colour values of the <color=...> tag: "#RGB", "#RRGGBB", "#RRGGBBAA" or
// one of the common names ("yellow", "red", ...), as the game's texts write them.
class TextColor {
public:
    // Nothing for a value that is neither.
    static std::optional<engine::Color> Parse(std::string_view value);
};

}  // namespace paigow::frontend
