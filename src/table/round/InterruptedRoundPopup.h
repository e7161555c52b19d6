#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/StandardPopup.h"

namespace paigow::engine {
class Node;
}

namespace paigow::table {

// The dialogue that tells the player how the round cut short by the last run
// was settled. One line of text per line of the notice; OK or the back key
// closes it.
class InterruptedRoundPopup : public shell::StandardPopup {
public:
    static constexpr std::string_view NodeName = "InterruptedRoundPopup";
    static constexpr std::string_view TitleName = "InterruptedRoundTitle";
    static constexpr std::string_view OkButtonName = "InterruptedRoundOkButton";
    // "InterruptedRoundLine0" and on.
    static constexpr std::string_view LineNamePrefix = "InterruptedRoundLine";
    static constexpr int LineCount = 5;
    static constexpr float Width = 1150;
    static constexpr float Height = 560;

    // Builds the dialogue, hidden, on the table's popup canvas.
    static InterruptedRoundPopup& Build(engine::Node& popupCanvas);

    // Shows the notice; its lines beyond LineCount are left out.
    void Show(const std::string& notice);

    std::vector<engine::Node*> lines;
};

}  // namespace paigow::table
