/*
 * Builds a hidden dialogue with a fixed column of empty text lines and an OK button, and later
 * fills it from a notice. Build must run first, since Show writes only into the line nodes created
 * there. Show splits the notice at its line breaks and opens the dialogue.
 */
#include "table/round/InterruptedRoundPopup.h"

#include "engine/Node.h"
#include "shell/PopupFrame.h"
#include "table/controls/ButtonLabel.h"

namespace paigow::table {

namespace {

constexpr float LineHeight = 52;
constexpr float LineWidth = InterruptedRoundPopup::Width - 120;

// Keeps empty pieces, so a blank line in the notice stays blank on screen: "a\n\nb" gives "a", ""
// and "b". An empty text gives one empty piece.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        pieces.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return pieces;
}

}  // namespace

InterruptedRoundPopup& InterruptedRoundPopup::Build(engine::Node& popupCanvas) {
    // Its fader takes the taps meant for the table: nothing is bet before
    // the player has read it.
    const shell::PopupFrame frame = shell::PopupFrame::Build(popupCanvas, NodeName, Width, Height,
                                                             TitleName, "YOUR LAST ROUND");
    engine::Node& content = frame.content;
    auto& popup = frame.dialog.AddBehaviour<InterruptedRoundPopup>();
    // With a height of 560 the first line sits at 140 and the others follow 52 apart: 88, 36, -16
    // and -68, above the OK button at -210.
    const float top = Height / 2 - 140;
    for (int i = 0; i < LineCount; ++i) {
        engine::Node& line = shell::PopupFrame::AddNode(
            content, std::string(LineNamePrefix) + std::to_string(i), 0,
            top - LineHeight * static_cast<float>(i), LineWidth, LineHeight * 0.8f);
        line.SetText("");
        popup.lines.push_back(&line);
    }
    engine::Node& ok =
        shell::PopupFrame::AddNode(content, OkButtonName, 0, -Height / 2 + 70, 220, 80);
    ok.SetImage("button");
    ok.SetInteractable(true);
    ButtonLabel::Add(ok, "OK");
    popup.contentHolder = &content;
    popup.fader = &frame.fader;
    ok.OnClick().Subscribe([&popup] { popup.OnCloseButtonPressed(); });
    return popup;
}

void InterruptedRoundPopup::Show(const std::string& notice) {
    const std::vector<std::string> pieces = SplitLines(notice);
    // Goes over all lines, not all pieces, so that text from a longer earlier notice is blanked.
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i]->SetText(i < pieces.size() ? pieces[i] : std::string());
    InternalShow();
}

}  // namespace paigow::table
