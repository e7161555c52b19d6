/*
 * Fills one box of the merge dialogue. Setup writes the headline, chips and date and switches
 * parts on or off, so that the box offers either a new game or an existing save. The file-local
 * helpers skip parts that are null, which lets a box lack some of them.
 */
#include "shell/SaveGameBox.h"

#include <cmath>

#include "engine/Context.h"
#include "engine/Node.h"
#include "save/InvariantText.h"
#include "save/PlayFabDataSync.h"

namespace paigow::shell {

namespace {

void Show(engine::Node* node, bool shown) {
    if (node != nullptr) node->SetActive(shown);
}

void Write(engine::Node* node, std::string text) {
    if (node != nullptr) node->SetText(std::move(text));
}

}  // namespace

std::string_view SaveGameBox::NameOf(FileType fileType) {
    switch (fileType) {
        case FileType::NEW:
            return "NEW";
        case FileType::LOCAL:
            return "LOCAL";
        case FileType::CLOUD:
            return "CLOUD";
    }
    // Reached only by a value outside the enum, such as a cast number.
    return "NEW";
}

// Without a formatter the amount is rounded to whole chips first: 1250.6 becomes 1251.
std::string SaveGameBox::Cash(double money) const {
    const std::string amount =
        formatMoney ? formatMoney(money) : save::InvariantText::FormatDouble(std::round(money));
    return "<sprite=0>" + amount;
}

void SaveGameBox::Setup(FileType fileType, double money, std::optional<engine::DateTime> saveTime,
                        bool recent) {
    Write(headLineText, std::string(NameOf(fileType)));
    // A NEW box ignores money, saveTime and recent. Both branches set the same five parts, so a
    // box can be set up again as another type.
    if (fileType == FileType::NEW) {
        Write(cashLineText, Cash(context().Service<save::PlayFabDataSync>().StartingBalance()));
        Write(timeLineText, "");
        Show(startNewGame, true);
        Show(newGameButton, true);
        Show(timeStamp, false);
        Show(useButton, false);
        Show(mostRecent, false);
        return;
    }
    Write(cashLineText, Cash(money));
    Write(timeLineText, saveTime ? saveTime->ToInvariantString() : std::string());
    Show(startNewGame, false);
    Show(newGameButton, false);
    Show(timeStamp, true);
    Show(useButton, true);
    Show(mostRecent, recent);
}

}  // namespace paigow::shell
