#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "economy/liveops/LiveOpsPack.h"
#include "engine/DateTime.h"
#include "save/PlayerPrefKeys.h"

namespace paigow::engine {
class Context;
class KeyValueStore;
}  // namespace paigow::engine

namespace paigow::economy {

// The special offer the player holds: its text as received and the trusted
// clock's moment it arrived, both in the synchronised save, so the 24 hours
// survive restarts and travel to the player's other devices. Everything
// else is computed from those two on every read; all of its state is the
// store's, so any LiveOpsPackData of one run is the same one.
class LiveOpsPackData {
public:
    static constexpr std::string_view PackKey = save::PlayerPrefKeys::CURRENT_LIVE_OPS_PACK;
    static constexpr std::string_view StartDateKey = save::PlayerPrefKeys::LIVE_OPS_PACK_START_DATE;
    static constexpr int durationLiveOpsPack = 86400;

    explicit LiveOpsPackData(engine::Context& context);

    std::string CurrentLiveOpsPack() const;
    void SetCurrentLiveOpsPack(std::string_view pack) const;
    // The earliest date-time when none (or nothing readable) is stored.
    engine::DateTime CurrentPackStartTime() const;
    // Also uploads the save.
    void SetCurrentPackStartTime(engine::DateTime start) const;

    // The stored pack when it is an offer at all (LiveOpsPack::Parse).
    std::optional<LiveOpsPack> Pack() const;
    // Of the stored pack; empty, 0 or none when it is no offer.
    std::string PackID() const;
    double Bonus() const;
    std::optional<std::int32_t> ID() const;
    double Price() const;
    double BaseCoins() const;
    double RewardCoins() const;
    int PricePoint() const;
    // Whole seconds of the 24 hours left on the trusted clock; 0 once over
    // or while the start lies in the future.
    int RemainingSecond() const;
    // A stored offer with time left.
    bool PackIsActive() const;

    static int PricePointToIndex(int pricePoint) { return LiveOpsPack::PricePointToIndex(pricePoint); }
    static std::string GetPriceString(std::string_view packID) {
        return LiveOpsPack::GetPriceString(packID);
    }

    // Holds pack from the trusted clock's now, text and moment in one write,
    // and uploads the save. An offer of the same ID that is active already
    // keeps its text and its start: the same offer read again (its removal
    // on the server having failed) must not start its 24 hours over. False
    // when nothing was changed.
    bool StartPack(const LiveOpsPack& pack) const;
    // Ends the offer (it was bought): its start becomes the earliest moment.
    void EndPack() const;

private:
    engine::KeyValueStore& Store() const;
    void Upload() const;

    engine::Context& context;
};

}  // namespace paigow::economy
