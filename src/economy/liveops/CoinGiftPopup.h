#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Event.h"
#include "shell/StandardPopup.h"

namespace paigow::engine {
class Node;
}

namespace paigow::economy {

// The operators' gift of chips, claimed with one press. It shows only a
// gift already taken from the server and kept on the device
// (PendingLiveOpsGift): Claim credits that gift once, as FreeLiveOps, and
// the close button turns it down. Taken off the screen any other way (the
// scene goes), the gift stays waiting for the next lobby.
class CoinGiftPopup final : public shell::StandardPopup {
public:
    struct Shared {
        engine::Event<> OnOpened;
    };

    static constexpr std::string_view NodeName = "CoinGiftPopup";
    static constexpr std::string_view CoinsTextName = "CoinGiftCoinsText";
    static constexpr std::string_view ClaimButtonName = "CoinGiftClaimButton";
    static constexpr std::string_view CloseButtonName = "CoinGiftCloseButton";
    static constexpr std::string_view ShowLog = "Grab free coins: ";

    // The dialog, hidden, on popupCanvas.
    static CoinGiftPopup& Build(engine::Node& popupCanvas);

    // "2,500,000<sprite=0>".
    static std::string CoinsText(std::int64_t coins);

    // Opens for coins; a dialog on screen already stays as it is.
    void Show(std::int64_t coins);
    void OnClaimButtonPressed();
    // Turns the gift down and closes.
    void OnCloseButtonPressed() override;

    engine::Node* coinsText = nullptr;
    double coinAmount = 0;
};

}  // namespace paigow::economy
