/*
 * Builds the confirmation dialog on its own resource root and manages its short life. The static
 * Show obtains the live instance or a new one and hands it the amount; both buttons lead to the
 * base class's close handling. Hide then gives up the instance, destroys the root and raises the
 * closed event, in that order.
 */
#include "economy/freebonus/GotCoinsPopup.h"

#include "economy/freebonus/GotCoinsPopupService.h"
#include "engine/Context.h"
#include "engine/Node.h"
#include "shell/CurrencyFormatter.h"
#include "shell/HapticFeedbackController.h"
#include "shell/PopupFrame.h"

namespace paigow::economy {

namespace {

using shell::PopupFrame;

constexpr float GotCoinsWidth = 900;
constexpr float GotCoinsHeight = 480;
// Over the screens' own dialogs, whose payments it confirms; under the
// consent question and the loading screen.
constexpr int SortOrder = 120;

}  // namespace

GotCoinsPopup& GotCoinsPopup::Build(engine::Node& root) {
    root.SetSize(PopupFrame::CanvasWidth, PopupFrame::CanvasHeight);
    root.SetSortOrder(SortOrder);
    const PopupFrame frame = PopupFrame::Build(root, DialogName, GotCoinsWidth, GotCoinsHeight,
                                               "GotCoinsTitle", "CONGRATULATIONS");
    engine::Node& content = frame.content;
    auto& popup = frame.dialog.AddBehaviour<GotCoinsPopup>();
    popup.contentHolder = &content;
    popup.fader = &frame.fader;
    // Hide destroys this root, not just the dialog node, so nothing of the resource is left
    // behind.
    popup.resourceRoot = &root;

    engine::Node& icon = PopupFrame::AddNode(content, "GotCoinsIcon", 0, 60, 110, 110);
    icon.SetImage("chip_icon");
    popup.coinText = &PopupFrame::AddNode(content, CoinTextName, 0, -50, GotCoinsWidth - 160, 110);
    popup.coinText->SetText("");
    PopupFrame::AddCloseButton(content, CloseButtonName, GotCoinsWidth / 2 - 60,
                               GotCoinsHeight / 2 - 60, 80)
        .OnClick()
        .Subscribe([&popup] { popup.CloseButtonPressed(); });
    PopupFrame::AddButton(content, CollectButtonName, 0, -GotCoinsHeight / 2 + 70, 260, 84,
                          "COLLECT")
        .OnClick()
        .Subscribe([&popup] { popup.CollectButtonPressed(); });
    return popup;
}

void GotCoinsPopup::Show(engine::Context& context, double coins) {
    // Without an instance the call shows nothing, and the chips are unaffected because they were
    // credited beforehand.
    if (GotCoinsPopup* popup = CheckForInstance(context)) popup->OnShowing(coins);
}

bool GotCoinsPopup::IsActive(engine::Context& context) {
    const GotCoinsPopup* popup = Instance(context);
    return popup != nullptr && popup->IsShown();
}

engine::Event<>& GotCoinsPopup::OnGotCoinsClosed(engine::Context& context) {
    return context.Service<GotCoinsPopupService>().OnGotCoinsClosed;
}

std::string GotCoinsPopup::CoinText(double coins) {
    std::string amount = shell::CurrencyFormatter::Format(coins, false);
    // The chip sprite stands in for the currency sign, so "$1,234" becomes "1,234". The npos test
    // is needed because erasing at npos throws.
    if (const auto dollar = amount.find('$'); dollar != std::string::npos) amount.erase(dollar, 1);
    return "You just received\n<color=yellow>" + amount + "</color><sprite=0>";
}

void GotCoinsPopup::OnShowing(double coins) {
    InternalShow();
    shell::HapticFeedbackController::TriggerFeedback(context(), shell::iOSFeedbackType::Success);
    // Set on every showing, so a reused dialog replaces the earlier amount.
    if (coinText != nullptr) coinText->SetText(CoinText(coins));
}

void GotCoinsPopup::Hide() {
    // Both values are read before anything is torn down: the base Hide ends the shown state, and
    // after Destroy the code relies on these locals rather than on this object.
    const bool wasShown = IsShown();
    engine::Context& run = context();
    StandardPopup::Hide();
    // No longer the instance from here on: a grant shown by a listener of
    // the close below gets a dialog of its own, not this one on its way out.
    auto& shared = run.Service<GlobalShowable<GotCoinsPopup>::Shared>();
    // The test leaves the shared slot alone when it already belongs to another dialog.
    if (shared.instance == this) shared = {};
    if (resourceRoot != nullptr) resourceRoot->Destroy();
    // Hiding a dialog that was not on screen raises nothing, so listeners hear of real closes
    // only.
    if (wasShown) OnGotCoinsClosed(run).Raise();
}

}  // namespace paigow::economy
