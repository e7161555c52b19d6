#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "cloud/Instant.h"
#include "cloud/storage/Records.h"
#include "cloud/storage/StorageTransaction.h"

namespace paigow::cloud {

// An account's birth and end: a new account with fresh random ids, and the
// deletion the player asks for (or the operator does) that leaves nothing
// able to reach it.
class AccountLifecycle {
public:
    explicit AccountLifecycle(std::chrono::hours deletionGracePeriod);

    Account Create(StorageTransaction& store, Instant now) const;
    // The account a call or command names; AccountNotFound when there is
    // none, AccountDeleted when it has been deleted or given up.
    static Account Require(StorageTransaction& store, std::string_view playerId);
    // Marks it deleted, removes every identity (all devices, Facebook,
    // Apple), ends every session and queues the revocation of an Apple
    // sign-in; its personal data is erased after the grace period.
    void Delete(StorageTransaction& store, const Account& account, Instant now,
                std::string_view by) const;

private:
    std::chrono::hours gracePeriod;
};

}  // namespace paigow::cloud
