#pragma once

namespace paigow::economy {

// The purchase manager's settings. The manager is not there yet; its
// products join here when it is.
struct PurchaseConfiguration {};

}  // namespace paigow::economy
