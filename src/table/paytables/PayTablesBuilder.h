#pragma once

#include <string>
#include <string_view>

#include "cards/CardCombination.h"

namespace paigow::engine {
class Node;
class Scene;
}  // namespace paigow::engine

namespace paigow::shell {
class StandardPopup;
}

namespace paigow::table {

class PaysTableBonus;
class PaytablePopup;

// The pay tables and rules of the table screen: the small pay table in the
// top-left corner of the felt with its hold-for-rules "?" button, the rules
// and bonus-information buttons below it, and the dialogs they open (drawn on
// the scene's popup canvas, above the table).
class PayTablesBuilder {
public:
    // The root over the table that the dialogs of the screen live on.
    static constexpr std::string_view PopupCanvasName = "PopupCanvas";
    static constexpr int PopupCanvasSortOrder = 100;

    static constexpr std::string_view PaysTableBonusName = "PaysTableBonus";
    static constexpr std::string_view PayTableRulesButtonName = "PayTableRulesButton";
    static constexpr std::string_view RulesButtonName = "RulesButton";
    static constexpr std::string_view JackpotInfoButtonName = "JackpotInfoButton";
    static constexpr std::string_view PaytablePopupName = "PaytablePopup";
    static constexpr std::string_view PaytableCloseButtonName = "PaytableCloseButton";
    static constexpr std::string_view JackpotInfoPopupName = "JackpotInfoPopup";
    static constexpr std::string_view JackpotInfoCloseButtonName = "JackpotInfoCloseButton";

    // Adds everything to the table's canvas (1950 x 900, origin at its centre)
    // and its scene. Call it while the scene is being built.
    static PaysTableBonus& Build(engine::Node& canvas);

    // Row node names: "FortuneBonusRow_FBStraight", "AceHighRow_DealerJoker".
    static std::string RowName(cards::CardCombination::Type combiType);
    static std::string RowName(cards::CardCombination::AceHighBonusType aceHighBonusType);

private:
    static engine::Node& PopupCanvas(engine::Scene& scene);
    static PaytablePopup& BuildPaytablePopup(engine::Node& popupCanvas);
    static shell::StandardPopup& BuildJackpotInfoPopup(engine::Node& popupCanvas);
    static PaysTableBonus& BuildPaysTableBonus(engine::Node& canvas, PaytablePopup& popup);
    static void BuildButtons(engine::Node& canvas, PaytablePopup& popup,
                             shell::StandardPopup& jackpotInfo);
};

}  // namespace paigow::table
