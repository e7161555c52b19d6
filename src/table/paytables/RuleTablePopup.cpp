/*
 * Opens the rules on a hold; the inherited HidePopup closes them on release.
 */
#include "table/paytables/RuleTablePopup.h"

#include "table/paytables/PaytablePopup.h"

namespace paigow::table {

void RuleTablePopup::ShowPopup() {
    if (paytablePopup != nullptr) paytablePopup->ShowRulesTable();
}

}  // namespace paigow::table
