/*
 * Registers the loader scene with its build function and lays out what that scene shows: a full
 * cover, a framed logo with a text, and a row of chips. Build ends by attaching the two behaviours
 * that run the switch, the fade on the cover and the scene swap on the root. They find each other
 * through the node tree, so the cover has to stay below the root.
 */
#include "shell/scenes/LoaderSceneBuilder.h"

#include <string>

#include "engine/Color.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "shell/scenes/LoaderTransition.h"
#include "shell/scenes/LoadingScreenLoader.h"
#include "shell/scenes/SceneNames.h"

namespace paigow::shell {

namespace {

constexpr engine::Color kLoaderFelt{0.04f, 0.20f, 0.11f, 1};
constexpr engine::Color kLoaderGold{0.95f, 0.80f, 0.40f, 1};

// Adds a child centred horizontally on its parent, at height y.
engine::Node& Add(engine::Node& parent, std::string name, float y, float width, float height) {
    engine::Node& node = parent.AddChild(std::move(name));
    node.SetLocalPosition({0, y, 0});
    node.SetSize(width, height);
    return node;
}

}  // namespace

void LoaderSceneBuilder::Register(engine::SceneManager& scenes) {
    scenes.RegisterScene(std::string(SceneNames::LoaderScene), &Build);
}

void LoaderSceneBuilder::Build(engine::Scene& scene) {
    engine::Node& root = scene.CreateRoot("LoadingScreen");
    root.SetSize(1950, 900);
    root.SetSortOrder(SortOrder);
    // Wider than the canvas, so a window of another shape is covered too;
    // it takes every tap while it is there.
    engine::Node& cover = Add(root, "LoadingScreenCover", 0, 4000, 2000);
    cover.SetImage("white");
    cover.SetColor(kLoaderFelt);
    cover.SetInteractable(true);
    engine::Node& frame = Add(cover, "LoadingScreenFrame", 20, 760, 360);
    frame.SetImage("frame");
    engine::Node& logo = Add(frame, "LoadingScreenLogo", 40, 625, 180);
    logo.SetImage("logo_0");
    engine::Node& text = Add(frame, "LoadingScreenText", -110, 600, 60);
    text.SetText("<b>SHUFFLING UP...</b>");
    text.SetColor(kLoaderGold);
    // A row of the table's chips under the sign.
    constexpr int ChipValues[] = {100, 500, 1000, 5000, 25000};
    // Five chips 110 apart are centred on zero: x runs -220, -110, 0, 110, 220, which leaves gaps
    // of 14 between chips 96 wide.
    float x = -2 * 110;
    for (int value : ChipValues) {
        engine::Node& chip = Add(cover, "LoadingScreenChip" + std::to_string(value), -250, 96, 96);
        chip.SetLocalPosition({x, -250, 0});
        chip.SetImage("chip_" + std::to_string(value));
        x += 110;
    }
    // The fade goes on before the loader, whose Awake searches the nodes below for it and
    // subscribes to nothing when it finds none.
    cover.AddBehaviour<LoaderTransition>();
    root.AddBehaviour<LoadingScreenLoader>();
}

}  // namespace paigow::shell
