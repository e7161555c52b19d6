/*
 * Forwards to the linked pay table popup; does nothing without one.
 */
#include "table/RuleTablePopup.h"

#include "table/PaytablePopup.h"

namespace paigow::table {

void RuleTablePopup::ShowPopup() {
    if (paytablePopup != nullptr) paytablePopup->ShowRulesTable();
}

}  // namespace paigow::table
