/*
 * Registers a recipe for the start scene: a 1950 by 900 canvas holding two text nodes, a gold
 * title and a smaller subtitle.
 */
#include "frontend/StartSceneBuilder.h"

#include <string>

#include "engine/Color.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"

namespace paigow::frontend {

namespace {
constexpr engine::Color kGold{0.95f, 0.80f, 0.40f, 1};
}  // namespace

void StartSceneBuilder::Register(engine::SceneManager& scenes) {
    scenes.RegisterScene(std::string(SceneName), [](engine::Scene& scene) {
        engine::Node& canvas = scene.CreateRoot("Canvas");
        canvas.SetSize(1950, 900);
        engine::Node& title = canvas.AddChild("StartTitle");
        title.SetLocalPosition({0, 40, 0});
        title.SetSize(900, 120);
        // The bold tags are markup inside the text itself. Title is a string_view, so it must
        // become a std::string before it can be joined to them.
        title.SetText("<b>" + std::string(Title) + "</b>");
        title.SetColor(kGold);
        engine::Node& subtitle = canvas.AddChild("StartSubtitle");
        subtitle.SetLocalPosition({0, -60, 0});
        subtitle.SetSize(600, 44);
        subtitle.SetText(std::string(Subtitle));
    });
}

}  // namespace paigow::frontend
