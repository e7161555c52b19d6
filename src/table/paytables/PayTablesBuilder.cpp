/*
 * Builds the pay table, buttons and dialogs of the table screen as nodes, and links their
 * behaviours by plain pointers. Build first provides the events and popups in the context, then
 * makes the dialogs, and last the small table and the buttons, which need references to those
 * dialogs. The helpers above the class methods create one node, row or dialog each, and nothing is
 * kept in the builder itself. Positions are relative to the parent's centre with y growing
 * upwards, so the top edge of a panel lies at half its height.
 */
#include "table/paytables/PayTablesBuilder.h"

#include <utility>

#include "engine/Color.h"
#include "engine/Context.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "shell/PopupFrame.h"
#include "shell/StandardPopup.h"
#include "table/controls/ButtonLabel.h"
#include "table/paytables/JackpotInfoButton.h"
#include "table/paytables/PayTableContent.h"
#include "table/paytables/PaysTableBonus.h"
#include "table/paytables/PaytableElement.h"
#include "table/paytables/PaytablePopup.h"
#include "table/paytables/RuleTablePopup.h"
#include "table/paytables/RulesTable.h"

namespace paigow::table {

namespace {
using Type = cards::CardCombination::Type;
using AceHighBonusType = cards::CardCombination::AceHighBonusType;

// The small pay table in the top-left corner of the felt, below the balance.
constexpr float TableX = -770;
// With the sizes below, the panel spans x from -960 to -580 and y from -10 to 370. On a canvas
// 1950 wide this leaves 15 units to the left edge.
constexpr float TableY = 180;
constexpr float TableWidth = 380;
constexpr float TableHeight = 380;
// Eleven rows of 29 take 319 units. Centred at -25 in the panel they run from 134.5 down to
// -184.5, just under the headline, whose lower edge is at 142, and just above the panel's edge at
// -190. A taller or an extra row would need a new layout.
constexpr float SmallRowHeight = 29;
// The Ace-High names are long: each row writes its name over its payout, and
// the three fill the panel.
constexpr float SmallAceHighRowHeight = 100;
// The two buttons below it.
constexpr float ButtonY = -55;
// Two buttons of 170 under a panel 380 wide leave a gap of 40 between them. With a height of 60
// they reach up to -25, 15 below the panel.
constexpr float PayTableButtonWidth = 170;
constexpr float PayTableButtonHeight = 60;

// The large dialog.
constexpr float DialogWidth = 1200;
constexpr float DialogHeight = 780;
// Eleven rows take 506 units, which about 10 run from 263 to -243, between the title, which ends
// at 310, and the note, which starts at -327.
constexpr float DialogRowHeight = 46;

// Maps 0..255 to 0..1 without clamping, so the caller keeps to the byte range. An alpha of 220
// becomes about 0.86, which lets some of the felt show through the panel.
constexpr engine::Color FromBytes(int r, int g, int b, int a = 255) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
            static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f};
}
constexpr engine::Color RowBaseColor = FromBytes(255, 255, 255);
constexpr engine::Color RowHighlightColor = {1.0f, 0.84f, 0.2f, 1.0f};
constexpr engine::Color PayTablePanelColor = FromBytes(10, 50, 30, 220);

// The position is local to the parent, so moving a panel moves everything built under it.
engine::Node& AddNode(engine::Node& parent, std::string_view name, float x, float y, float width,
                      float height) {
    engine::Node& node = parent.AddChild(std::string(name));
    node.SetLocalPosition({x, y, 0});
    node.SetSize(width, height);
    return node;
}

// The size is that of the text box. The row helpers pass an empty text and hand the node to their
// PaytableElement.
engine::Node& AddPayTableText(engine::Node& parent, std::string_view name, std::string_view text,
                              float x, float y, float width, float height) {
    engine::Node& node = AddNode(parent, name, x, y, width, height);
    node.SetText(std::string(text));
    return node;
}

// Returns the button's node so that the caller can add the behaviour or click handler; the helper
// itself gives the button no action.
engine::Node& AddPayTableButton(engine::Node& parent, std::string_view name, std::string_view label,
                                std::string_view image, float x, float y, float width,
                                float height) {
    engine::Node& button = AddNode(parent, name, x, y, width, height);
    button.SetImage(std::string(image));
    button.SetInteractable(true);
    ButtonLabel::Add(button, std::string(label));
    return button;
}

// A row: the marker on the left, the name, the payout on the right; payShare
// is the payout's part of the width.
PaytableElement& AddRow(engine::Node& parent, std::string_view name, float y, float width,
                        float height, bool fullName, float payShare) {
    // The row is laid out from left to right: a square as wide as the row is high for the marker,
    // a gap, the name, the payout and a last gap.
    engine::Node& row = AddNode(parent, name, 0, y, width, height);
    const float left = -width / 2;
    constexpr float gap = 6;
    auto& element = row.AddBehaviour<PaytableElement>();
    element.fullName = fullName;
    // The marker fills 70% of the row's height and is centred in the square at the left end.
    element.arrow = &AddNode(row, "Arrow", left + height / 2, 0, height * 0.7f, height * 0.7f);
    element.arrow->SetImage("arrow_right");
    const float payWidth = width * payShare;
    // The name gets what is left over. In the large dialog, with width 840, height 46 and share
    // 0.28, the payout takes 235.2 and the name 840 - 46 - 235.2 - 12 = 546.8. The name then ends
    // at x = 178.8, exactly where the payout begins, so a larger share shortens the name and the
    // two never overlap.
    const float nameWidth = width - height - payWidth - 2 * gap;
    element.combiName = &AddPayTableText(row, "CombiName", "", left + height + gap + nameWidth / 2,
                                         0, nameWidth, height * 0.8f);
    element.pay = &AddPayTableText(row, "Pay", "", width / 2 - gap - payWidth / 2, 0, payWidth,
                                   height * 0.8f);
    return element;
}

PaytableElement& AddFortuneBonusRow(engine::Node& parent, Type combiType, float y, float width,
                                    float height, bool fullName) {
    // The bet type and category are set here, after the shared layout. PaysTableBonus later finds
    // the winning row by comparing combiType.
    auto& element =
        AddRow(parent, PayTablesBuilder::RowName(combiType), y, width, height, fullName, 0.28f);
    element.betType = PaytableElement::Type::FortuneBonus;
    element.combiType = combiType;
    return element;
}

// A row of the small Ace-High table: the marker on the left, the name with
// the payout below it.
PaytableElement& AddStackedRow(engine::Node& parent, std::string_view name, float y, float width,
                               float height) {
    engine::Node& row = AddNode(parent, name, 0, y, width, height);
    // For a row of 360 by 100 the marker is 36 wide, the text starts at x = -136, is 310 wide and
    // is centred at x = 19, which leaves 6 units at the right end.
    const float marker = height * 0.36f;
    const float textLeft = -width / 2 + marker + 8;
    const float textWidth = width / 2 - textLeft - 6;
    const float textX = textLeft + textWidth / 2;
    auto& element = row.AddBehaviour<PaytableElement>();
    element.fullName = false;
    element.arrow = &AddNode(row, "Arrow", -width / 2 + marker / 2 + 4, 0, marker, marker);
    element.arrow->SetImage("arrow_right");
    // The name's box covers 3 to 37 above the middle of a row 100 high and the payout's box -9 to
    // -39, so the two lines stay apart. All offsets are shares of the height and scale with it.
    element.combiName =
        &AddPayTableText(row, "CombiName", "", textX, height * 0.2f, textWidth, height * 0.34f);
    element.pay =
        &AddPayTableText(row, "Pay", "", textX, -height * 0.24f, textWidth, height * 0.3f);
    return element;
}

PaytableElement& AddAceHighRow(engine::Node& parent, AceHighBonusType aceHighCase, float y,
                               float width, float height, bool fullName) {
    const std::string name = PayTablesBuilder::RowName(aceHighCase);
    // fullName chooses the layout as well as the name's form: side by side in the wide dialog,
    // stacked in the narrow panel.
    auto& element = fullName ? AddRow(parent, name, y, width, height, true, 0.28f)
                             : AddStackedRow(parent, name, y, width, height);
    element.betType = PaytableElement::Type::AceHighBonus;
    element.aceHighBonusType = aceHighCase;
    return element;
}

// Row i of n, centred vertically about y.
float RowY(std::size_t index, std::size_t count, float height, float centreY) {
    // The first row lies half the total spread above the centre. Three rows of 100 about 0 give
    // 100, 0 and -100. count must be at least 1, because count - 1 is unsigned.
    const float top = centreY + height * static_cast<float>(count - 1) / 2;
    return top - height * static_cast<float>(index);
}

// A dialog on the popup canvas: a fader over the table and the content panel
// with a close button in its top-right corner. Built hidden.
struct DialogParts {
    // Plain pointers that own nothing. AddDialog fills them from references, so none of them is
    // null.
    engine::Node* dialog;
    engine::Node* fader;
    engine::Node* content;
    engine::Node* closeButton;
};

DialogParts AddDialog(engine::Node& popupCanvas, std::string_view name,
                      std::string_view closeButtonName, float width, float height) {
    // The frame is a local object, but its members refer to nodes in the scene, so the addresses
    // returned below stay valid after it is gone.
    const shell::PopupFrame frame = shell::PopupFrame::Build(popupCanvas, name, width, height);
    // A button of 70 centred 50 from both edges leaves a margin of 15 in the corner.
    engine::Node& close = AddPayTableButton(frame.content, closeButtonName, "X", "button_close",
                                            width / 2 - 50, height / 2 - 50, 70, 70);
    return {&frame.dialog, &frame.fader, &frame.content, &close};
}

// Links a dialog's popup behaviour to its parts. The click handler keeps a reference to the popup,
// so the popup must live as long as its close button can be pressed; both are made for the same
// dialog.
void WirePopup(shell::StandardPopup& popup, const DialogParts& parts) {
    popup.contentHolder = parts.content;
    popup.fader = parts.fader;
    parts.closeButton->OnClick().Subscribe([&popup] { popup.OnCloseButtonPressed(); });
}
}  // namespace

// The small table and the large dialog use the same row names, so a search by name has to start
// from the right parent.
std::string PayTablesBuilder::RowName(Type combiType) {
    return "FortuneBonusRow_" + std::string(cards::CardCombination::TypeName(combiType));
}

std::string PayTablesBuilder::RowName(AceHighBonusType aceHighBonusType) {
    return "AceHighRow_" +
           std::string(cards::CardCombination::AceHighBonusTypeName(aceHighBonusType));
}

engine::Node& PayTablesBuilder::PopupCanvas(engine::Scene& scene) {
    // A canvas that is there already is used as it stands; its size and sort order are not set
    // again.
    if (engine::Node* existing = scene.Find(PopupCanvasName)) return *existing;
    engine::Node& popupCanvas = scene.CreateRoot(std::string(PopupCanvasName));
    popupCanvas.SetSize(shell::PopupFrame::CanvasWidth, shell::PopupFrame::CanvasHeight);
    popupCanvas.SetSortOrder(PopupCanvasSortOrder);
    return popupCanvas;
}

// The three panels of this dialog fill the same space one over the other, and the popup gets a
// pointer to each so that it can show the one asked for.
PaytablePopup& PayTablesBuilder::BuildPaytablePopup(engine::Node& popupCanvas) {
    const DialogParts parts = AddDialog(popupCanvas, PaytablePopupName, PaytableCloseButtonName,
                                        DialogWidth, DialogHeight);
    auto& popup = parts.dialog->AddBehaviour<PaytablePopup>();
    WirePopup(popup, parts);
    engine::Node& content = *parts.content;
    const float rowWidth = DialogWidth * 0.7f;
    const float titleY = DialogHeight / 2 - 50;
    const float noteY = -DialogHeight / 2 + 45;

    engine::Node& fortune = AddNode(content, "FortuneBonusTable", 0, 0, DialogWidth, DialogHeight);
    AddPayTableText(fortune, "Title", PayTableContent::FortuneBonusTitle, 0, titleY, 600, 60);
    const auto& fortuneRows = PayTableContent::FortuneBonusRows;
    for (std::size_t i = 0; i < fortuneRows.size(); ++i) {
        AddFortuneBonusRow(fortune, fortuneRows[i],
                           RowY(i, fortuneRows.size(), DialogRowHeight, 10), rowWidth,
                           DialogRowHeight, true);
    }
    AddPayTableText(fortune, "Note", PayTableContent::FortuneBonusNote, 0, noteY, 1000, 36);

    engine::Node& aceHigh = AddNode(content, "AceHighBonusTable", 0, 0, DialogWidth, DialogHeight);
    AddPayTableText(aceHigh, "Title", PayTableContent::AceHighBonusTitle, 0, titleY, 600, 60);
    const auto& aceHighRows = PayTableContent::AceHighBonusRows;
    for (std::size_t i = 0; i < aceHighRows.size(); ++i) {
        // The rows are 92 apart but only 69 high, which leaves 23 between them. About 40 they lie
        // at 132, 40 and -52.
        AddAceHighRow(aceHigh, aceHighRows[i], RowY(i, aceHighRows.size(), DialogRowHeight * 2, 40),
                      rowWidth, DialogRowHeight * 1.5f, true);
    }
    // Raised by 20 because this box is twice as high as the other note's: it spans -289 to -361,
    // inside the dialog's lower edge at -390.
    AddPayTableText(aceHigh, "Note", PayTableContent::AceHighBonusNote, 0, noteY + 20, 1000, 72);

    engine::Node& rules = AddNode(content, "RulesPanel", 0, 0, DialogWidth, DialogHeight);
    AddPayTableText(rules, "Title", PayTableContent::RulesTitle, 0, titleY, 600, 60);
    // Both rule sets lie in the same spot under one title, so they would be drawn over each other
    // if shown together.
    engine::Node& regular =
        AddPayTableText(rules, "RegularRuleSet", PayTableContent::RegularRules, 0, -30, 1100, 620);
    engine::Node& faceup =
        AddPayTableText(rules, "FaceupRuleSet", PayTableContent::FaceupRules, 0, -30, 1100, 560);

    // All panels start hidden, so nothing overlaps before the popup has chosen one.
    for (engine::Node* panel : {&fortune, &aceHigh, &rules}) panel->SetActive(false);
    popup.fortuneBonusTable = &fortune;
    popup.aceHighBonusTable = &aceHigh;
    popup.rulesTable = &rules;
    popup.regularRuleSet = &regular;
    popup.faceupRuleSet = &faceup;
    return popup;
}

// This dialog has fixed text only, so the plain StandardPopup is enough and no panels have to be
// switched.
shell::StandardPopup& PayTablesBuilder::BuildJackpotInfoPopup(engine::Node& popupCanvas) {
    const DialogParts parts =
        AddDialog(popupCanvas, JackpotInfoPopupName, JackpotInfoCloseButtonName, 1000, 520);
    auto& popup = parts.dialog->AddBehaviour<shell::StandardPopup>();
    WirePopup(popup, parts);
    AddPayTableText(*parts.content, "JackpotInfoTitle", PayTableContent::JackpotTitle, 0, 200, 600,
                    60);
    AddPayTableText(*parts.content, "JackpotInfoText", PayTableContent::JackpotInfo, 0, -30, 900,
                    360);
    return popup;
}

PaysTableBonus& PayTablesBuilder::BuildPaysTableBonus(engine::Node& canvas, PaytablePopup& popup) {
    engine::Node& table =
        AddNode(canvas, PaysTableBonusName, TableX, TableY, TableWidth, TableHeight);
    table.SetImage("panel");
    table.SetColor(PayTablePanelColor);
    // Held, it shows the large table.
    table.SetInteractable(true);
    // PaysTableBonus reads its headline, panels and rows in Awake, but they are linked only after
    // AddBehaviour returns. The whole function therefore has to run before the scene wakes its
    // behaviours.
    auto& payTable = table.AddBehaviour<PaysTableBonus>();
    payTable.paytablePopup = &popup;
    payTable.baseColor = RowBaseColor;
    payTable.highlightColor = RowHighlightColor;

    const float headlineY = TableHeight / 2 - 28;
    // Shifted left by 20 to make room for the help button: the headline ends at x = 130 and the
    // button begins at 142.
    payTable.headline = &AddPayTableText(table, "Headline", "", -20, headlineY, 300, 40);
    auto& rulesPeek = AddPayTableButton(table, PayTableRulesButtonName, "?", "button_help",
                                        TableWidth / 2 - 28, headlineY, 40, 40)
                          .AddBehaviour<RuleTablePopup>();
    rulesPeek.paytablePopup = &popup;

    const float rowWidth = TableWidth - 20;
    const float panelHeight = TableHeight - 70;
    const float panelY = -25;
    // Both tables are built in the same place whichever game is played; PaysTableBonus::Init shows
    // one and hides the other.
    engine::Node& fortune = AddNode(table, "FortunePays", 0, panelY, rowWidth, panelHeight);
    const auto& fortuneRows = PayTableContent::FortuneBonusRows;
    for (std::size_t i = 0; i < fortuneRows.size(); ++i) {
        // The element goes into the list that PaysTableBonus searches and recolours; a row left
        // out of it would be drawn but never marked.
        payTable.fortuneBonusElements.push_back(&AddFortuneBonusRow(
            fortune, fortuneRows[i], RowY(i, fortuneRows.size(), SmallRowHeight, 0), rowWidth,
            SmallRowHeight, false));
    }
    engine::Node& aceHigh = AddNode(table, "AceHighPays", 0, panelY, rowWidth, panelHeight);
    const auto& aceHighRows = PayTableContent::AceHighBonusRows;
    for (std::size_t i = 0; i < aceHighRows.size(); ++i) {
        payTable.aceHighElements.push_back(&AddAceHighRow(
            aceHigh, aceHighRows[i], RowY(i, aceHighRows.size(), SmallAceHighRowHeight, 0),
            rowWidth, SmallAceHighRowHeight, false));
    }
    payTable.fortunePays = &fortune;
    payTable.aceHighPays = &aceHigh;
    return payTable;
}

void PayTablesBuilder::BuildButtons(engine::Node& canvas, PaytablePopup& popup,
                                    shell::StandardPopup& jackpotInfo) {
    // The outer edges of the buttons line up with the panel's: the centres come to -875 and -665,
    // half a button in from -960 and -580.
    const float left = TableX - TableWidth / 2 + PayTableButtonWidth / 2;
    const float right = TableX + TableWidth / 2 - PayTableButtonWidth / 2;
    AddPayTableButton(canvas, RulesButtonName, "RULES", "button_rules", left, ButtonY,
                      PayTableButtonWidth, PayTableButtonHeight)
        .AddBehaviour<RulesTable>()
        .ptPopup = &popup;
    AddPayTableButton(canvas, JackpotInfoButtonName, "BONUS INFO", "button_info", right, ButtonY,
                      PayTableButtonWidth, PayTableButtonHeight)
        .AddBehaviour<JackpotInfoButton>()
        .jackpotInfoPopup = &jackpotInfo;
}

PaysTableBonus& PayTablesBuilder::Build(engine::Node& canvas) {
    engine::Context& context = canvas.GetContext();
    // Reachable before any behaviour of the scene wakes, so the player's hand
    // finds the highlight event whatever order the table is built in.
    PaysTableBonus::ProvideTo(context);
    shell::StandardPopup::ProvideTo(context);

    // The dialogs come first because the pay table and the buttons store pointers to them.
    engine::Node& popupCanvas = PopupCanvas(canvas.GetScene());
    shell::StandardPopup& jackpotInfo = BuildJackpotInfoPopup(popupCanvas);
    PaytablePopup& popup = BuildPaytablePopup(popupCanvas);
    PaysTableBonus& payTable = BuildPaysTableBonus(canvas, popup);
    BuildButtons(canvas, popup, jackpotInfo);
    return payTable;
}

}  // namespace paigow::table
