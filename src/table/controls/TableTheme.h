#pragma once

#include <cstdint>

#include "rules/PaiGowPlayMode.h"

namespace paigow::table {

// The colour scheme of a table.
enum class TableTheme : std::int32_t { Green = 0, Blue = 1 };

constexpr TableTheme ThemeForMode(rules::PaiGowPlayMode mode) {
    return mode == rules::PaiGowPlayMode::FaceUp ? TableTheme::Blue : TableTheme::Green;
}

// Which of the authored logo images belongs to the theme.
constexpr int LogoIndexForTheme(TableTheme theme) {
    return theme == TableTheme::Blue ? 1 : 0;
}

}  // namespace paigow::table
