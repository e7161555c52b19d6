/*
 * Builds a checkout dialog with five buttons and turns a press into one answer for whoever asked.
 * Ask stores the callback; Choose, reached from the buttons, the back button and Hide, takes it
 * out again before calling it, so a question is answered at most once. Build has to run first,
 * because it connects the buttons to the popup.
 */
#include "platform/TestPurchasePopup.h"

#include <utility>

#include "engine/Node.h"
#include "shell/PopupFrame.h"

namespace paigow::platform {

namespace {

constexpr float Width = 1300;
constexpr float Height = 640;
constexpr float ButtonWidth = 380;
constexpr float ButtonHeight = 80;

}  // namespace

TestPurchasePopup& TestPurchasePopup::Build(engine::Node& popupCanvas) {
    using shell::PopupFrame;
    const PopupFrame frame =
        PopupFrame::Build(popupCanvas, NodeName, Width, Height, "TestPurchaseTitle", Title);
    engine::Node& text =
        PopupFrame::AddNode(frame.content, ProductTextName, 0, 110, Width - 120, 200);
    text.SetText("");

    auto& popup = frame.dialog.AddBehaviour<TestPurchasePopup>();
    popup.contentHolder = &frame.content;
    popup.fader = &frame.fader;
    popup.productText = &text;

    struct Button {
        std::string_view name;
        float x;
        float y;
        std::string_view label;
        Choice choice;
    };
    constexpr float Row1 = -80;
    constexpr float Row2 = -190;
    const Button buttons[] = {
        {BuyButtonName, -410, Row1, "BUY", Choice::Buy},
        {CancelButtonName, 0, Row1, "CANCEL", Choice::Cancel},
        {DeclineButtonName, 410, Row1, "DECLINED PAYMENT", Choice::DeclinedPayment},
        {PayLaterButtonName, -205, Row2, "PAY LATER", Choice::PayLater},
        {NotDeliveredButtonName, 205, Row2, "CHARGED, NOT DELIVERED", Choice::ChargedNotDelivered},
    };
    for (const Button& button : buttons) {
        engine::Node& node = PopupFrame::AddButton(frame.content, button.name, button.x, button.y,
                                                   ButtonWidth, ButtonHeight, button.label);
        // Copied out so that the click handler holds its own value: the button table is gone once
        // Build returns.
        const Choice choice = button.choice;
        node.OnClick().Subscribe([&popup, choice] { popup.Choose(choice); });
    }
    return popup;
}

void TestPurchasePopup::Ask(const std::string& description, std::function<void(Choice)> onChoice) {
    // A checkout still open is given up for the new one.
    if (answer) Choose(Choice::Cancel);
    answer = std::move(onChoice);
    if (productText != nullptr) productText->SetText(description);
    InternalShow();
}

void TestPurchasePopup::Choose(Choice choice) {
    // Emptied before hiding and calling, so the callback may Ask again at once; the explicit null
    // is needed because a moved-from std::function has no specified content.
    std::function<void(Choice)> toAnswer = std::move(answer);
    answer = nullptr;
    StandardPopup::Hide();
    if (toAnswer) toAnswer(choice);
}

void TestPurchasePopup::Hide() {
    // Closed from outside (every dialog closing at once): no purchase.
    if (answer) {
        // This does not loop: Choose clears the answer and then calls the base class's Hide
        // directly.
        Choose(Choice::Cancel);
        return;
    }
    StandardPopup::Hide();
}

void TestPurchasePopup::BackButtonTrigger() {
    Choose(Choice::Cancel);
}

}  // namespace paigow::platform
