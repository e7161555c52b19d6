/*
 * Keeps the player's current offer as two stored strings, its text and its start, and works out
 * the rest from them. The pack's values are parsed afresh at each call, so a change in the store
 * shows at the next read. StartPack writes both strings in one transaction and EndPack moves the
 * start alone; both then ask for an upload, StartPack only once the write is committed.
 */
#include "economy/liveops/LiveOpsPackData.h"

#include "engine/Context.h"
#include "engine/KeyValueStore.h"
#include "engine/KeyValueTransaction.h"
#include "engine/Log.h"
#include "save/DateParser.h"
#include "save/IPlayFabDataSync.h"
#include "save/InvariantText.h"
#include "save/KelTime.h"

namespace paigow::economy {

LiveOpsPackData::LiveOpsPackData(engine::Context& runContext) : context(runContext) {}

engine::KeyValueStore& LiveOpsPackData::Store() const {
    return context.Store();
}

void LiveOpsPackData::Upload() const {
    // Find may answer null; the upload is then skipped and the stored values stay as written.
    if (auto* sync = context.Find<save::IPlayFabDataSync>()) sync->UploadPlayerPrefKeys();
}

std::string LiveOpsPackData::CurrentLiveOpsPack() const {
    return Store().GetString(PackKey);
}

void LiveOpsPackData::SetCurrentLiveOpsPack(std::string_view pack) const {
    Store().SetString(PackKey, pack);
}

engine::DateTime LiveOpsPackData::CurrentPackStartTime() const {
    const std::string stored = Store().GetString(StartDateKey);
    if (stored.empty()) return engine::DateTime::MinValue();
    return context.Service<save::DateParser>().Parse(stored);
}

void LiveOpsPackData::SetCurrentPackStartTime(engine::DateTime start) const {
    Store().SetString(StartDateKey, save::InvariantText::FormatDate(start));
    Upload();
}

std::optional<LiveOpsPack> LiveOpsPackData::Pack() const {
    return LiveOpsPack::Parse(CurrentLiveOpsPack());
}

std::string LiveOpsPackData::PackID() const {
    const std::optional<LiveOpsPack> pack = Pack();
    return pack ? pack->PackID() : std::string();
}

double LiveOpsPackData::Bonus() const {
    const std::optional<LiveOpsPack> pack = Pack();
    return pack ? pack->Bonus() : 0;
}

// None has two causes: no valid offer is stored, or the third field of the stored one is not a
// 32-bit whole number.
std::optional<std::int32_t> LiveOpsPackData::ID() const {
    const std::optional<LiveOpsPack> pack = Pack();
    return pack ? pack->ID() : std::nullopt;
}

double LiveOpsPackData::Price() const {
    const std::optional<LiveOpsPack> pack = Pack();
    return pack ? pack->Price() : 0;
}

double LiveOpsPackData::BaseCoins() const {
    const std::optional<LiveOpsPack> pack = Pack();
    return pack ? pack->BaseCoins() : 0;
}

// For a stored "liveops_4_99;50;7" the price 4.99 rounds to 5, the base is 5,000,000 and the 50
// percent bonus makes it 7,500,000.
double LiveOpsPackData::RewardCoins() const {
    const std::optional<LiveOpsPack> pack = Pack();
    return pack ? pack->RewardCoins() : 0;
}

int LiveOpsPackData::PricePoint() const {
    const std::optional<LiveOpsPack> pack = Pack();
    return pack ? pack->PricePoint() : 0;
}

int LiveOpsPackData::RemainingSecond() const {
    return save::KelTime::GetRemainingSeconds(context.Service<save::KelTime>().Now(),
                                              CurrentPackStartTime(), durationLiveOpsPack);
}

bool LiveOpsPackData::PackIsActive() const {
    return Pack().has_value() && RemainingSecond() > 0;
}

bool LiveOpsPackData::StartPack(const LiveOpsPack& pack) const {
    // The test for a number comes first because two offers without one would compare equal.
    // PackIsActive must come before Pack() is dereferenced, as it shows that a valid pack is
    // stored. With offer 7 running, another text numbered 7 changes nothing, while number 8
    // replaces it at once.
    if (pack.ID() && PackIsActive() && Pack()->ID() == pack.ID()) {
        context.GetLog().Info("LIVE OPS PACK " + pack.Text() + " is running already");
        return false;
    }
    // The text and its moment together: a text kept without its moment
    // would run on the old offer's clock.
    engine::KeyValueTransaction write(Store());
    Store().SetString(PackKey, pack.Text());
    Store().SetString(StartDateKey,
                      save::InvariantText::FormatDate(context.Service<save::KelTime>().Now()));
    if (!write.Commit()) {
        context.GetLog().Error("The live-operations pack " + pack.Text() + " could not be stored");
        return false;
    }
    Upload();
    return true;
}

// The text stays in the store, so PackID and the amounts still answer; it is the time left that
// drops to 0.
void LiveOpsPackData::EndPack() const {
    SetCurrentPackStartTime(engine::DateTime::MinValue());
}

}  // namespace paigow::economy
