#pragma once

namespace paigow::save {

// The player's choice in the merge dialogue.
enum class MergeDialogueResult {
    UseCloud = 0,
    UseLocal = 1,
    UseNewGame = 2,
};

}  // namespace paigow::save
