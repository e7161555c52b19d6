#include "table/controls/NotInteractableOnDeal.h"

#include "engine/Node.h"
#include "table/controls/DealButton.h"
#include "table/round/Dealer.h"
#include "table/round/SplitButton.h"

namespace paigow::table {

void NotInteractableOnDeal::Awake() {
    // For the object's whole life: a hidden button must still be unlocked.
    subscriptions.Add(shared<DealButton>().OnPressed, [this] { node().SetInteractable(false); });
    subscriptions.Add(shared<Dealer>().OnForcePush, [this] { node().SetInteractable(true); });
    subscriptions.Add(shared<SplitButton>().OnPressed, [this] { node().SetInteractable(true); });
}

void NotInteractableOnDeal::OnDestroy() {
    subscriptions.Clear();
}

}  // namespace paigow::table
