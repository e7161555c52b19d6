#include "shell/SaveNoticePopup.h"

#include <string>

#include "engine/Color.h"
#include "engine/Context.h"
#include "engine/Node.h"
#include "save/PlayFabDataSync.h"

namespace paigow::shell {

namespace {

constexpr float CanvasWidth = 1950;
constexpr float CanvasHeight = 900;
constexpr float FaderReach = 4;
constexpr float Width = 1100;
constexpr float Height = 420;
constexpr engine::Color FaderColor = {0, 0, 0, 0.6f};
constexpr engine::Color PanelColor = {12.0f / 255, 60.0f / 255, 36.0f / 255, 1};

engine::Node& AddNode(engine::Node& parent, std::string_view name, float x, float y, float width,
                      float height) {
    engine::Node& node = parent.AddChild(std::string(name));
    node.SetLocalPosition({x, y, 0});
    node.SetSize(width, height);
    return node;
}

}  // namespace

SaveNoticePopup& SaveNoticePopup::Build(engine::Node& popupCanvas) {
    engine::Node& dialog = AddNode(popupCanvas, NodeName, 0, 0, CanvasWidth, CanvasHeight);
    dialog.SetActive(false);
    engine::Node& fader =
        AddNode(dialog, "Fader", 0, 0, FaderReach * CanvasWidth, FaderReach * CanvasHeight);
    fader.SetImage("white");
    fader.SetColor(FaderColor);
    fader.SetInteractable(true);
    engine::Node& content = AddNode(dialog, "ContentHolder", 0, 0, Width, Height);
    content.SetImage("panel");
    content.SetColor(PanelColor);
    AddNode(content, "SaveNoticeTitle", 0, Height / 2 - 55, Width - 120, 60)
        .SetText("<color=#FFD633>YOUR SAVE</color>");
    engine::Node& message = AddNode(content, TextName, 0, 10, Width - 120, 160);
    message.SetText("");
    engine::Node& ok = AddNode(content, OkButtonName, 0, -Height / 2 + 65, 220, 80);
    ok.SetImage("button");
    ok.SetInteractable(true);
    AddNode(ok, "SaveNoticeOkLabel", 0, 0, 200, 60).SetText("<b>OK</b>");

    auto& popup = dialog.AddBehaviour<SaveNoticePopup>();
    popup.contentHolder = &content;
    popup.fader = &fader;
    popup.text = &message;
    ok.OnClick().Subscribe([&popup] { popup.OnCloseButtonPressed(); });
    return popup;
}

void SaveNoticePopup::Tell(SaveProblem problem) {
    switch (problem) {
        case SaveProblem::None:
            return;
        case SaveProblem::ReadOnly:
            Show(ReadOnlyText);
            return;
        case SaveProblem::Damaged:
            Show(DamagedText);
            // The fresh store holds no upload of this account, so the first
            // download after the login writes the cloud save over it.
            restored = engine::ScopedSubscription(
                node().GetContext().Service<save::PlayFabDataSync>().OnLoadedDataFromCloud, [this] {
                    restored.Reset();
                    Show(RestoredText);
                });
            return;
    }
}

void SaveNoticePopup::Show(std::string_view message) {
    if (text != nullptr) text->SetText(std::string(message));
    InternalShow();
}

}  // namespace paigow::shell
