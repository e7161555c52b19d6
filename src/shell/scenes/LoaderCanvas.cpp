/*
 * Builds and runs the blocking overlay: Build lays out a hidden shade with a waiting text, and
 * Show and Hide switch that shade on and off. Awake claims the shared instance, which callers use
 * to reach the canvas, and OnDestroy gives it up again. Without a live shade Show and Hide do
 * nothing and IsActive answers false.
 */
#include "shell/scenes/LoaderCanvas.h"

#include "engine/Color.h"
#include "engine/Node.h"
#include "engine/SceneManager.h"

namespace paigow::shell {

LoaderCanvas& LoaderCanvas::Build(engine::Node& root) {
    root.SetSize(1950, 900);
    root.SetSortOrder(SortOrder);
    engine::Node& shade = root.AddChild(std::string(FaderName));
    shade.SetSize(4000, 2000);
    shade.SetImage("shade");
    shade.SetInteractable(true);
    engine::Node& spinner = shade.AddChild("LoaderText");
    spinner.SetSize(600, 60);
    spinner.SetText("<b>PLEASE WAIT...</b>");
    spinner.SetColor({0.95f, 0.80f, 0.40f, 1});
    shade.SetActive(false);
    auto& canvas = root.AddBehaviour<LoaderCanvas>();
    canvas.fader = shade.Ref();
    return canvas;
}

void LoaderCanvas::Awake() {
    auto& state = shared<LoaderCanvas>();
    if (state.instance != nullptr && state.instance != this) {
        // Marks this copy so that OnDestroy leaves the shared instance, which belongs to the first
        // canvas, untouched.
        isDuplicate = true;
        node().Destroy();
        return;
    }
    state.instance = this;
    if (fader.Get() == nullptr)
        if (engine::Node* child = node().FindChild(FaderName)) fader = child->Ref();
    if (auto* scenes = context().Find<engine::SceneManager>()) scenes->DontDestroyOnLoad(node());
}

void LoaderCanvas::OnDestroy() {
    if (isDuplicate) return;
    auto& state = shared<LoaderCanvas>();
    // Cleared so that no one follows a dangling pointer and a later canvas can take the place.
    if (state.instance == this) state.instance = nullptr;
}

void LoaderCanvas::Show() {
    if (engine::Node* shade = fader.Get()) shade->SetActive(true);
}

void LoaderCanvas::Hide() {
    if (engine::Node* shade = fader.Get()) shade->SetActive(false);
}

bool LoaderCanvas::IsActive() const {
    const engine::Node* shade = fader.Get();
    return shade != nullptr && shade->ActiveSelf();
}

}  // namespace paigow::shell
