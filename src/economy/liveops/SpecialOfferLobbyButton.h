#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Event.h"

namespace paigow::engine {
class Node;
}

namespace paigow::economy {

class SpecialOfferPopup;

// The lobby's button of the running special offer, with its countdown; it
// opens the offer dialog. It lives on a holder that stays active, so it
// hears the dialog's OnToggleSpecialOffer while its button is hidden, for
// as long as the lobby lasts.
class SpecialOfferLobbyButton final : public engine::Behaviour {
public:
    static constexpr std::string_view HolderName = "SpecialOfferLobbyButtonHolder";
    static constexpr std::string_view NodeName = "SpecialOfferLobbyButton";
    static constexpr std::string_view TimerTextName = "SpecialOfferLobbyButtonTimer";
    static constexpr std::string_view CoinImageName = "SpecialOfferLobbyButtonCoin";

    // The button on parent at x, y, opening offerPopup.
    static SpecialOfferLobbyButton& Build(engine::Node& parent, float x, float y,
                                          SpecialOfferPopup& offerPopup);

    // Shows the button exactly when state, with the offer's coin picture.
    void CheckState(bool state);
    void OnSpecialOfferButtonPressed();

    SpecialOfferPopup* offerPopup = nullptr;
    engine::Node* button = nullptr;
    engine::Node* timerText = nullptr;
    engine::Node* coinImage = nullptr;
    std::array<std::string, 4> coinSprites{};

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::ScopedSubscription toggle;
};

}  // namespace paigow::economy
