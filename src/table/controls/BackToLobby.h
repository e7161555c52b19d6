#pragma once

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/NodeRef.h"

namespace paigow::table {

// The device's back key at the table: back to the lobby, unless a dialog or
// the shop is in front or a round is being played.
class BackToLobby : public engine::Behaviour {
public:
    bool backToLobbyAllowed = false;
    // The shop screen, when the table has one.
    engine::NodeRef shopScreen;

protected:
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    bool SomethingInFront() const;

    engine::SubscriptionSet subscriptions;
};

}  // namespace paigow::table
