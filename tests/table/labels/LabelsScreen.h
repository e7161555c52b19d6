#pragma once

#include <string>
#include <string_view>

#include "engine/HeadlessDriver.h"
#include "rules/PaiGowPlayMode.h"

namespace paigow::table::test {

// The table's labels and presentation alone on a canvas, for what they show
// when the round's events reach them.
class LabelsScreen {
public:
    static constexpr std::string_view SceneName = "LabelsTable";

    explicit LabelsScreen(rules::PaiGowPlayMode table = rules::PaiGowPlayMode::Regular);

    engine::HeadlessDriver driver;
    engine::Context& Context() { return driver.GetContext(); }

    // The scene as the game shows it, after its first second.
    void Open();
    // Long enough for any of the labels' fades at the current game speed.
    void SettleFades();
    // Time of the labels' fades at the current game speed.
    float FadeTime() const;
};

// The colour a label's text is shown in ("#1CFD37"), empty without a colour tag.
std::string ColourOf(const engine::HeadlessDriver& driver, std::string_view label);
// What a label shows, tags removed and trimmed; empty while it is not visible.
std::string Shown(const engine::HeadlessDriver& driver, std::string_view label);

}  // namespace paigow::table::test
