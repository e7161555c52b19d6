/*
 * Shows the bucket in the lobby, with its value and a "FULL" badge, and opens the sales dialog
 * when tapped. Build activates the finished node, which runs OnEnable; from then until OnDisable
 * every value change reported by BucketHandler runs Init again. Init reads all it shows from the
 * handler, so it can be repeated at any time.
 */
#include "economy/bucket/LobbyGoldenBucket.h"

#include <string>

#include "economy/bucket/BucketHandler.h"
#include "economy/bucket/GoldenBucket.h"
#include "economy/bucket/GoldenBucketMaxedOutPopup.h"
#include "engine/Audio.h"
#include "engine/Context.h"
#include "engine/Node.h"
#include "shell/AudioNames.h"
#include "shell/PopupFrame.h"

namespace paigow::economy {

namespace {
using shell::PopupFrame;
constexpr float LobbyBucketWidth = 260;
constexpr float LobbyBucketHeight = 300;
}  // namespace

LobbyGoldenBucket& LobbyGoldenBucket::Build(engine::Node& parent, float x, float y) {
    engine::Node& root =
        PopupFrame::AddNode(parent, NodeName, x, y, LobbyBucketWidth, LobbyBucketHeight);
    // The root itself takes the tap, so the whole 260 by 300 area acts as the button.
    root.SetInteractable(true);
    // Built inactive so that the behaviour's first enable sees its parts.
    root.SetActive(false);
    auto& lobby = root.AddBehaviour<LobbyGoldenBucket>();
    lobby.bucket = &GoldenBucket::Build(root, "LobbyGoldenBucketPicture", 0, 50, 170);
    lobby.goldenBucketValueText =
        &PopupFrame::AddNode(root, ValueTextName, 0, -150, LobbyBucketWidth, 44);
    lobby.goldenBucketButtonText = &PopupFrame::AddNode(root, FullTextName, 0, 120, 150, 50);
    lobby.goldenBucketButtonText->SetImage("button_deal");
    lobby.goldenBucketButtonText->SetText("<b>FULL</b>");
    // Hidden until Init finds the bucket at its cap.
    lobby.goldenBucketButtonText->SetActive(false);
    root.OnClick().Subscribe([&lobby] { lobby.OnBucketPressed(); });
    root.SetActive(true);
    return lobby;
}

void LobbyGoldenBucket::OnEnable() {
    // Assigning a new subscription on each enable pairs with the Reset in OnDisable, so the lobby
    // listens only while enabled. Init follows to pick up changes missed in between.
    valueChanged = engine::ScopedSubscription(
        context().Service<BucketHandler>().OnBucketValueChanged, [this] { Init(); });
    Init();
}

void LobbyGoldenBucket::OnDisable() {
    valueChanged.Reset();
}

void LobbyGoldenBucket::Init() {
    auto& handler = context().Service<BucketHandler>();
    if (bucket != nullptr) bucket->Init();
    if (goldenBucketButtonText != nullptr)
        goldenBucketButtonText->SetActive(handler.BucketMaxedOut());
    if (goldenBucketValueText != nullptr)
        goldenBucketValueText->SetText(
            GoldenBucketMaxedOutPopup::FormatCoins(handler.BucketCoinValue()));
}

void LobbyGoldenBucket::OnBucketPressed() {
    context().GetAudio().Play(shell::AudioNames::SND_BUTTON1, shell::AudioNames::SfxCategory,
                              false);
    // There is no check for a full bucket: the dialog opens at any fill, and does nothing if the
    // scene has none.
    GoldenBucketMaxedOutPopup::Show(context());
}

}  // namespace paigow::economy
