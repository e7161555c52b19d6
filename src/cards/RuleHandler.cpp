/*
 * Hands out the header's constant without needing a RuleHandler object.
 */
#include "cards/RuleHandler.h"

namespace paigow::cards {

double RuleHandler::GetMinimumPlayBet() {
    return MinimumPlayBet;
}

}  // namespace paigow::cards
