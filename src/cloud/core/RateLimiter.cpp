#include "cloud/core/RateLimiter.h"

#include <algorithm>

namespace paigow::cloud {

namespace {

constexpr std::int64_t SharesPerRequest = 60'000;
// Clients seen at once before full buckets are dropped: a full bucket is
// what a new client gets, so forgetting it changes nothing.
constexpr std::size_t ClientsBeforeSweep = 10'000;

}  // namespace

RateLimiter::RateLimiter(int requestsPerMinute)
    : perMillisecond(std::max(1, requestsPerMinute)), capacity(perMillisecond * SharesPerRequest) {}

std::int64_t RateLimiter::Refilled(const Bucket& bucket, Instant now) const {
    // A clock set back refills nothing; a long pause fills the bucket.
    const std::int64_t elapsed =
        std::clamp<std::int64_t>((now - bucket.refilledAt).count(), 0, SharesPerRequest);
    return std::min(capacity, bucket.shares + elapsed * perMillisecond);
}

std::optional<int> RateLimiter::Admit(const std::string& client, Instant now) {
    const std::lock_guard<std::mutex> hold(guard);
    if (buckets.size() >= ClientsBeforeSweep) {
        std::erase_if(buckets,
                      [&](const auto& entry) { return Refilled(entry.second, now) == capacity; });
    }
    Bucket& bucket = buckets.try_emplace(client, Bucket{capacity, now}).first->second;
    bucket.shares = Refilled(bucket, now);
    bucket.refilledAt = now;
    if (bucket.shares >= SharesPerRequest) {
        bucket.shares -= SharesPerRequest;
        return std::nullopt;
    }
    const std::int64_t waitMilliseconds =
        (SharesPerRequest - bucket.shares + perMillisecond - 1) / perMillisecond;
    return static_cast<int>(std::max<std::int64_t>(1, (waitMilliseconds + 999) / 1000));
}

}  // namespace paigow::cloud
