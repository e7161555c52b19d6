#pragma once

#include <string>
#include <string_view>

#include "engine/Event.h"
#include "shell/GlobalShowable.h"

namespace paigow::engine {
class Context;
class Node;
}  // namespace paigow::engine

namespace paigow::economy {

// The confirmation of chips just received, after every grant (free bonus,
// purchases, rewarded video, golden bucket, gifts, offers): the caller has
// credited them already, this dialog only says how many. It is made from the
// resource "GotCoinsPopup" when first shown, among the persistent nodes, so
// it stays on screen across a scene change, and it is destroyed again when
// it closes. The rest of the game reaches it as economy::IGotCoinsPopup,
// through GotCoinsPopupService.
class GotCoinsPopup final : public shell::GlobalShowable<GotCoinsPopup> {
public:
    static constexpr std::string_view ResourceName = "GotCoinsPopup";
    static constexpr std::string_view DialogName = "GotCoinsDialog";
    static constexpr std::string_view CoinTextName = "GotCoinsText";
    static constexpr std::string_view CloseButtonName = "GotCoinsCloseButton";
    static constexpr std::string_view CollectButtonName = "GotCoinsCollectButton";

    // The dialog, hidden, on root (the resource's own root node).
    static GotCoinsPopup& Build(engine::Node& root);

    // Shows the dialog for coins already credited, making it first when none
    // is live; a dialog on screen is reused and shows the new amount.
    static void Show(engine::Context& context, double coins);
    // A dialog exists and is on screen.
    static bool IsActive(engine::Context& context);
    // Raised every time the dialog closes, once it is off the screen.
    static engine::Event<>& OnGotCoinsClosed(engine::Context& context);

    // "You just received\n<color=yellow>1,234</color><sprite=0>".
    static std::string CoinText(double coins);

    void CloseButtonPressed() { OnCloseButtonPressed(); }
    void CollectButtonPressed() { OnCloseButtonPressed(); }
    void Hide() override;

    engine::Node* coinText = nullptr;

private:
    void OnShowing(double coins);

    // The resource's root, destroyed with the dialog.
    engine::Node* resourceRoot = nullptr;
};

}  // namespace paigow::economy
