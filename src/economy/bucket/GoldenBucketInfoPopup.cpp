/*
 * Puts together the dialog that explains the golden bucket and opens it on request. Build wires
 * the close button, adds picture and text, and leaves a weak reference in the context's shared
 * slot. Show goes through that slot, so callers need only the context and not the dialog itself.
 */
#include "economy/bucket/GoldenBucketInfoPopup.h"

#include <string>

#include "economy/bucket/GoldenBucket.h"
#include "engine/Context.h"
#include "engine/Node.h"
#include "shell/PopupFrame.h"

namespace paigow::economy {

namespace {
using shell::PopupFrame;
constexpr float InfoPopupWidth = 900;
constexpr float InfoPopupHeight = 560;
}  // namespace

GoldenBucketInfoPopup& GoldenBucketInfoPopup::Build(engine::Node& popupCanvas) {
    const PopupFrame frame =
        PopupFrame::Build(popupCanvas, NodeName, InfoPopupWidth, InfoPopupHeight,
                          "GoldenBucketInfoTitle", "GOLDEN BUCKET");
    auto& popup = frame.dialog.AddBehaviour<GoldenBucketInfoPopup>();
    popup.contentHolder = &frame.content;
    popup.fader = &frame.fader;
    // The offsets come to 390 and 220, which is 60 in from the right and top edges.
    PopupFrame::AddCloseButton(frame.content, CloseButtonName, InfoPopupWidth / 2 - 60,
                               InfoPopupHeight / 2 - 60, 80)
        .OnClick()
        .Subscribe([&popup] { popup.OnCloseButtonPressed(); });
    PopupFrame::AddNode(frame.content, "GoldenBucketInfoPicture", -280, -10, 220, 220)
        .SetImage(std::string(GoldenBucket::BucketImage));
    PopupFrame::AddNode(frame.content, TextName, 110, -10, 560, 330)
        .SetText(std::string(Explanation));
    // Building another dialog in the same context replaces this reference, so Show opens the one
    // built last.
    popup.shared<GoldenBucketInfoPopup>().instance = frame.dialog.Ref();
    return popup;
}

GoldenBucketInfoPopup* GoldenBucketInfoPopup::Shared::Instance() const {
    // Null once the node has been destroyed, which Show takes as having no dialog to open.
    engine::Node* node = instance.Get();
    return node != nullptr ? node->GetBehaviour<GoldenBucketInfoPopup>() : nullptr;
}

void GoldenBucketInfoPopup::Show(engine::Context& context) {
    if (auto* popup = context.Shared<GoldenBucketInfoPopup>().Instance()) popup->InternalShow();
}

}  // namespace paigow::economy
