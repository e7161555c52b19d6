#include "table/round/InterruptedRoundPopup.h"

#include "engine/Color.h"
#include "engine/Node.h"
#include "table/controls/ButtonLabel.h"

namespace paigow::table {

namespace {

constexpr float CanvasWidth = 1950;
constexpr float CanvasHeight = 900;
// The fader reaches past the canvas to dim the felt of a window of any shape.
constexpr float FaderReach = 4;
constexpr float LineHeight = 52;
constexpr float LineWidth = InterruptedRoundPopup::Width - 120;
constexpr engine::Color FaderColor = {0, 0, 0, 0.6f};
constexpr engine::Color PanelColor = {12.0f / 255, 60.0f / 255, 36.0f / 255, 1};

engine::Node& AddNode(engine::Node& parent, std::string_view name, float x, float y, float width,
                      float height) {
    engine::Node& node = parent.AddChild(std::string(name));
    node.SetLocalPosition({x, y, 0});
    node.SetSize(width, height);
    return node;
}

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
    engine::Node& dialog = AddNode(popupCanvas, NodeName, 0, 0, CanvasWidth, CanvasHeight);
    dialog.SetActive(false);
    // Takes the taps meant for the table: nothing is bet before the player has read it.
    engine::Node& fader =
        AddNode(dialog, "Fader", 0, 0, FaderReach * CanvasWidth, FaderReach * CanvasHeight);
    fader.SetImage("white");
    fader.SetColor(FaderColor);
    fader.SetInteractable(true);
    engine::Node& content = AddNode(dialog, "ContentHolder", 0, 0, Width, Height);
    content.SetImage("panel");
    content.SetColor(PanelColor);
    AddNode(content, TitleName, 0, Height / 2 - 60, LineWidth, 64)
        .SetText("<color=#FFD633>YOUR LAST ROUND</color>");

    auto& popup = dialog.AddBehaviour<InterruptedRoundPopup>();
    const float top = Height / 2 - 140;
    for (int i = 0; i < LineCount; ++i) {
        engine::Node& line =
            AddNode(content, std::string(LineNamePrefix) + std::to_string(i), 0,
                    top - LineHeight * static_cast<float>(i), LineWidth, LineHeight * 0.8f);
        line.SetText("");
        popup.lines.push_back(&line);
    }
    engine::Node& ok = AddNode(content, OkButtonName, 0, -Height / 2 + 70, 220, 80);
    ok.SetImage("button");
    ok.SetInteractable(true);
    ButtonLabel::Add(ok, "OK");
    popup.contentHolder = &content;
    popup.fader = &fader;
    ok.OnClick().Subscribe([&popup] { popup.OnCloseButtonPressed(); });
    return popup;
}

void InterruptedRoundPopup::Show(const std::string& notice) {
    const std::vector<std::string> pieces = SplitLines(notice);
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i]->SetText(i < pieces.size() ? pieces[i] : std::string());
    InternalShow();
}

}  // namespace paigow::table
