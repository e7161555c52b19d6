/*
 * Shows the bucket at the table and leads from there to its two dialogs. Build assembles the tile
 * and then activates it, which runs OnEnable; that draws the current state and subscribes to the
 * handler's value changes, each of which redraws the tile. The module keeps no copy of the value:
 * UpdateUI asks BucketHandler every time.
 */
#include "economy/bucket/GoldenBucketModule.h"

#include <string>

#include "economy/bucket/BucketHandler.h"
#include "economy/bucket/GoldenBucket.h"
#include "economy/bucket/GoldenBucketInfoPopup.h"
#include "economy/bucket/GoldenBucketMaxedOutPopup.h"
#include "engine/Audio.h"
#include "engine/Context.h"
#include "engine/Node.h"
#include "shell/AudioNames.h"
#include "shell/PopupFrame.h"

namespace paigow::economy {

namespace {
using shell::PopupFrame;
constexpr float ModuleWidth = 220;
constexpr float ModuleHeight = 230;

void PlayModuleButtonSound(engine::Context& context) {
    context.GetAudio().Play(shell::AudioNames::SND_BUTTON1, shell::AudioNames::SfxCategory, false);
}
}  // namespace

GoldenBucketModule& GoldenBucketModule::Build(engine::Node& parent, float x, float y) {
    engine::Node& root = PopupFrame::AddNode(parent, NodeName, x, y, ModuleWidth, ModuleHeight);
    // Built inactive so that the behaviour's first enable sees its parts.
    root.SetActive(false);
    auto& module = root.AddBehaviour<GoldenBucketModule>();
    module.button = &PopupFrame::AddNode(root, ButtonName, 0, 0, ModuleWidth, ModuleHeight);
    module.button->SetInteractable(true);
    module.button->OnClick().Subscribe([&module] { module.ItemButtonPressed(); });
    // The picture hangs under the button, so Deactivate hides it too. The coin text, badge and
    // info button hang under the root and stay visible.
    module.bucket = &GoldenBucket::Build(*module.button, "GoldenBucketModulePicture", 0, 40, 130);
    module.coinsText = &PopupFrame::AddNode(root, CoinsTextName, 0, -112, ModuleWidth, 36);
    module.maxBadge = &PopupFrame::AddNode(root, MaxBadgeName, 60, 95, 110, 40);
    module.maxBadge->SetImage("button_deal");
    module.maxBadge->SetText("<b>FULL</b>");
    module.maxBadge->SetActive(false);
    // Placed at -85, 90, near the tile's upper left corner. It belongs to the root and has its own
    // click handler, which opens the explanation and not the sale.
    engine::Node& info = PopupFrame::AddButton(root, InfoButtonName, -ModuleWidth / 2 + 25,
                                               ModuleHeight / 2 - 25, 44, 44, "?");
    info.OnClick().Subscribe([&module] { module.InfoButtonPressed(); });
    root.SetActive(true);
    return module;
}

void GoldenBucketModule::OnEnable() {
    // Changes made while the tile was disabled were not heard, so it catches up here before
    // listening again.
    UpdateUI();
    valueChanged = engine::ScopedSubscription(
        context().Service<BucketHandler>().OnBucketValueChanged, [this] { UpdateUI(); });
}

void GoldenBucketModule::OnDisable() {
    // Without this a disabled tile would go on redrawing with every bet.
    valueChanged.Reset();
}

void GoldenBucketModule::UpdateUI() {
    auto& handler = context().Service<BucketHandler>();
    if (bucket != nullptr) bucket->Init();
    if (maxBadge != nullptr) maxBadge->SetActive(handler.BucketMaxedOut());
    if (coinsText != nullptr)
        coinsText->SetText(GoldenBucketMaxedOutPopup::FormatCoins(handler.BucketCoinValue()));
    // Each redraw makes the button tappable again, so ActivateButton(false) holds only until the
    // next value change.
    ActivateButton(true);
}

void GoldenBucketModule::ActivateButton(bool active) {
    if (button != nullptr) button->SetInteractable(active);
}

void GoldenBucketModule::Activate() {
    // Switches the button's visibility, while ActivateButton changes only whether it takes taps.
    if (button != nullptr) button->SetActive(true);
}

void GoldenBucketModule::Deactivate() {
    if (button != nullptr) button->SetActive(false);
}

void GoldenBucketModule::InfoButtonPressed() {
    PlayModuleButtonSound(context());
    GoldenBucketInfoPopup::Show(context());
}

void GoldenBucketModule::ItemButtonPressed() {
    PlayModuleButtonSound(context());
    GoldenBucketMaxedOutPopup::Show(context());
}

void GoldenBucketModule::SetupModule() {
    UpdateUI();
    ActivateButton(true);
}

}  // namespace paigow::economy
