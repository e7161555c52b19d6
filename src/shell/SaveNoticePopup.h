#pragma once

#include <string>
#include <string_view>

#include "engine/Event.h"
#include "shell/StandardPopup.h"

namespace paigow::engine {
class Node;
}

namespace paigow::shell {

// Tells the player what became of a save the game could not keep as it was:
// a damaged save set aside (and then restored from the cloud), or a save
// that can be read but not written.
class SaveNoticePopup final : public StandardPopup {
public:
    enum class SaveProblem { None, Damaged, ReadOnly };

    static constexpr std::string_view NodeName = "SaveNoticePopup";
    static constexpr std::string_view TextName = "SaveNoticeText";
    static constexpr std::string_view OkButtonName = "SaveNoticeOkButton";
    static constexpr std::string_view DamagedText =
        "The save on this device was damaged and has been set aside.\n"
        "It will be restored from your cloud save when you are logged in.";
    static constexpr std::string_view RestoredText =
        "The save on this device was damaged.\nIt has been restored from your cloud save.";
    static constexpr std::string_view ReadOnlyText =
        "Your save can be read but not written on this device.\n"
        "You can play on, but progress made now will not be kept.";

    // The notice, hidden, on popupCanvas.
    static SaveNoticePopup& Build(engine::Node& popupCanvas);

    // Shows the notice for problem at once; for a damaged save, shows again
    // once the cloud save has been written over the fresh one.
    void Tell(SaveProblem problem);
    void Show(std::string_view text);

    engine::Node* text = nullptr;

private:
    engine::ScopedSubscription restored;
};

}  // namespace paigow::shell
