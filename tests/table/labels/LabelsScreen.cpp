/*
 * Builds a scene holding just the result display and the table presentation, and reads back what
 * its labels show. The constructor selects the table and registers the scene, Open loads it, and
 * tests then raise round events and call SettleFades before reading.
 */
#include "table/labels/LabelsScreen.h"

#include "engine/Node.h"
#include "engine/Scene.h"
#include "save/GlobalsAccessor.h"
#include "table/GameSceneBuilder.h"
#include "shell/GameSpeed.h"
#include "table/labels/CombinationLabel.h"
#include "table/labels/ResultDisplayBuilder.h"
#include "table/presentation/TablePresentationBuilder.h"

namespace paigow::table::test {

namespace {
void BuildLabels(engine::Node& canvas) {
    ResultDisplayBuilder::Build(canvas);
    TablePresentationBuilder::Build(canvas);
}
}  // namespace

LabelsScreen::LabelsScreen(rules::PaiGowPlayMode table) {
    // Set before the scene can be loaded, so the builders already find the chosen table.
    Context().Service<save::GlobalsAccessor>().SetSelectedTable(table);
    // Registering only stores the builder; the nodes exist once Open has loaded the scene.
    driver.RegisterScene(std::string(SceneName), [](engine::Scene& scene) {
        engine::Node& canvas = scene.CreateRoot("Canvas");
        canvas.SetSize(GameSceneBuilder::CanvasWidth, GameSceneBuilder::CanvasHeight);
        BuildLabels(canvas);
    });
}

void LabelsScreen::Open() {
    driver.LoadScene(SceneName);
    driver.StepSeconds(1.0f);
}

float LabelsScreen::FadeTime() const {
    auto& context = const_cast<engine::HeadlessDriver&>(driver).GetContext();
    return shell::GameSpeed(context).GetAnimationTime(CombinationLabel::FadeTime);
}

void LabelsScreen::SettleFades() {
    // Two frames more than the fade itself, so one that starts a frame after its event has also
    // ended.
    driver.StepSeconds(FadeTime() + 2 * driver.FrameSeconds());
}

std::string ColourOf(const engine::HeadlessDriver& driver, std::string_view label) {
    // Works on the raw text, as the tag is what is wanted: "<color=#1CFD37> YOU WIN</color>" gives
    // "#1CFD37".
    const std::string& text = driver.Get(label).Text();
    constexpr std::string_view open = "<color=";
    const std::size_t at = text.find(open);
    if (at == std::string::npos) return {};
    const std::size_t end = text.find('>', at);
    return text.substr(at + open.size(), end - at - open.size());
}

std::string Shown(const engine::HeadlessDriver& driver, std::string_view label) {
    if (!driver.IsVisible(label)) return {};
    std::string plain = driver.Text(label);
    // Label words carry a leading space, so " YOU WIN" becomes "YOU WIN"; a text of nothing but
    // spaces counts as empty.
    const std::size_t first = plain.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const std::size_t last = plain.find_last_not_of(' ');
    return plain.substr(first, last - first + 1);
}

}  // namespace paigow::table::test
