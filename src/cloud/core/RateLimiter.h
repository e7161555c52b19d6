#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "cloud/Instant.h"

namespace paigow::cloud {

// How many requests one client may make: a bucket per client that holds a
// minute's allowance and refills steadily, so a burst up to the limit goes
// through and a steady flood over it waits.
class RateLimiter {
public:
    explicit RateLimiter(int requestsPerMinute);

    // None when the client may go on; else how many seconds to wait.
    std::optional<int> Admit(const std::string& client, Instant now);

private:
    // A bucket counts in shares of a request: one request is 60000 shares
    // and every millisecond refills as many shares as requests per minute,
    // so the arithmetic is exact.
    struct Bucket {
        std::int64_t shares;
        Instant refilledAt;
    };

    std::int64_t Refilled(const Bucket& bucket, Instant now) const;

    const std::int64_t perMillisecond;
    const std::int64_t capacity;
    std::mutex guard;
    std::unordered_map<std::string, Bucket> buckets;
};

}  // namespace paigow::cloud
