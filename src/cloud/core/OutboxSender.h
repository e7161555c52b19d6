#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "cloud/Instant.h"
#include "cloud/core/ServiceLog.h"
#include "cloud/identity/GrantRevoker.h"
#include "cloud/storage/Records.h"
#include "cloud/storage/Storage.h"

namespace paigow::cloud {

// Sends the outbox's due messages: an "apple_revoke" withdraws a deleted
// account's Apple grant at the provider. A message is claimed before it is
// sent, so two servers on one database never send it both; one that fails
// is tried again after a delay that doubles from the first retry up to the
// longest, and one still failing giveUpAfter after it was queued is given
// up with an error in the log, and kept. Nothing is dropped unlogged.
class OutboxSender {
public:
    struct Policy {
        std::chrono::seconds firstRetry{60};
        std::chrono::seconds longestRetry{3600};
        std::chrono::seconds giveUpAfter{std::chrono::hours(24 * 7)};
        // When a sender that claimed a message and never came back (its
        // process ended mid-send) is taken to have failed.
        std::chrono::seconds claimLasts{300};
        // Messages read per round; the rest wait for the next.
        std::int64_t batch = 100;
    };

    struct Round {
        int sent = 0;
        int retried = 0;
        int givenUp = 0;
    };

    // apple: null when the service has no way to revoke at Apple; its
    // messages then fail, are retried and given up like any other.
    OutboxSender(Storage& storage, GrantRevoker* apple, ServiceLog& log, Policy policy);

    Round SendDue(Instant now);
    // The wait after the attempts-th failed attempt (1, 2, ...).
    std::chrono::seconds RetryDelay(std::int64_t attempts) const;

private:
    enum class Outcome { Sent, Failed, Unsendable };

    Outcome Send(const OutboxMessage& message, Instant now, std::string& failure);

    Storage& storage;
    GrantRevoker* apple;
    ServiceLog& log;
    Policy policy;
};

}  // namespace paigow::cloud
