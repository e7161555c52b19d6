/*
 * Holds one waiting chip gift as decimal text under a single key of the key-value store. Keep adds
 * to that text, Amount reads it back through the strict parser, and Claim pays it out and removes
 * it. The object caches nothing, so each call works from what the store holds at that moment, and
 * text the parser refuses counts as no gift.
 */
#include "economy/liveops/PendingLiveOpsGift.h"

#include <limits>
#include <string>

#include "engine/Context.h"
#include "engine/KeyValueStore.h"
#include "engine/KeyValueTransaction.h"
#include "engine/Log.h"
#include "save/GlobalsAccessor.h"

namespace paigow::economy {

std::optional<std::int64_t> PendingLiveOpsGift::ParseGiftValue(std::string_view value,
                                                               std::int64_t cap) {
    // The largest 64-bit value has 19 digits, so longer text is refused, leading zeros included.
    if (value.empty() || value.size() > 19) return std::nullopt;
    std::int64_t chips = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        // Tested before multiplying, because signed overflow is undefined. With 922337203685477580
        // read so far, a final 7 just fits and an 8 is refused.
        if (chips > (std::numeric_limits<std::int64_t>::max() - digit) / 10) return std::nullopt;
        chips = chips * 10 + digit;
    }
    if (chips < 1 || chips > cap) return std::nullopt;
    return chips;
}

PendingLiveOpsGift::PendingLiveOpsGift(engine::Context& runContext) : context(runContext) {}

engine::KeyValueStore& PendingLiveOpsGift::Store() const {
    return context.Store();
}

std::optional<std::int64_t> PendingLiveOpsGift::Amount() const {
    return ParseGiftValue(Store().GetString(StoreKey), std::numeric_limits<std::int64_t>::max());
}

bool PendingLiveOpsGift::Keep(std::int64_t chips) const {
    const std::int64_t earlier = Amount().value_or(0);
    // The sum stops at the largest value instead of overflowing; chips must not be negative, or
    // the subtraction itself could overflow.
    const std::int64_t total =
        earlier > std::numeric_limits<std::int64_t>::max() - chips
            ? std::numeric_limits<std::int64_t>::max()
            : earlier + chips;
    engine::KeyValueTransaction write(Store());
    Store().SetString(StoreKey, std::to_string(total));
    if (write.Commit()) return true;
    context.GetLog().Error("The live-operations gift of " + std::to_string(chips) +
                           " chips could not be kept");
    return false;
}

std::optional<std::int64_t> PendingLiveOpsGift::Claim() const {
    const std::optional<std::int64_t> chips = Amount();
    if (!chips) return std::nullopt;
    // The chips and the gift's end together: credited without its end, it
    // would be claimed again; ended without them, it would be lost.
    engine::KeyValueTransaction claim(Store());
    context.Service<save::GlobalsAccessor>().AddMoneyWithEvent(
        static_cast<double>(*chips), save::ChipsEarnedType::FreeLiveOps);
    Store().DeleteKey(StoreKey);
    if (!claim.Commit()) {
        context.GetLog().Error("The live-operations gift could not be credited; it stays waiting");
        return std::nullopt;
    }
    return chips;
}

void PendingLiveOpsGift::Forfeit() const {
    Store().DeleteKey(StoreKey);
}

}  // namespace paigow::economy
