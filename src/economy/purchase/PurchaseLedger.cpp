/*
 * Keeps the list of store transactions as one JSON array in a single string of the key-value
 * store. Nothing is cached: Entries parses the text at each call, Find searches that result, and
 * Put changes a copy of the list and has Write store it whole. A caller therefore sees the latest
 * stored state, and holds copies that later writes do not change.
 */
#include "economy/purchase/PurchaseLedger.h"

#include <array>
#include <utility>

#include "engine/JsonValue.h"
#include "engine/KeyValueStore.h"
#include "save/PlayerPrefKeysNotSync.h"

namespace paigow::economy {

namespace {

// These names are what is stored. Renaming one makes older entries read as Delivered, so a
// credited transaction would be checked again. The first row doubles as the fallback in NameOf and
// must stay the Delivered one.
constexpr std::array<std::pair<PurchaseLedger::State, std::string_view>, 4> StateNames{{
    {PurchaseLedger::State::Delivered, "delivered"},
    {PurchaseLedger::State::Validated, "validated"},
    {PurchaseLedger::State::Credited, "credited"},
    {PurchaseLedger::State::Rejected, "rejected"},
}};

std::string_view NameOf(PurchaseLedger::State state) {
    for (const auto& [value, name] : StateNames)
        if (value == state) return name;
    return StateNames[0].second;
}

// An unknown state reads as delivered: the receipt is checked again rather
// than the chips given or lost.
PurchaseLedger::State StateNamed(std::string_view text) {
    for (const auto& [value, name] : StateNames)
        if (name == text) return value;
    return PurchaseLedger::State::Delivered;
}

}  // namespace

std::vector<PurchaseLedger::Entry> PurchaseLedger::Entries() const {
    std::vector<Entry> entries;
    const std::optional<engine::JsonValue> stored =
        engine::JsonValue::Parse(store.GetString(save::PlayerPrefKeysNotSync::PurchaseLedgerKey));
    // Text that is absent or is no JSON array gives an empty list, as on a first run.
    if (!stored || !stored->IsArray()) return entries;
    for (std::size_t i = 0; i < stored->Size(); ++i) {
        const engine::JsonValue& item = (*stored)[i];
        // An entry without both ids cannot be matched or paid, so it is skipped, and the next Put
        // leaves it out of the stored text.
        if (!item["transactionID"].IsString() || !item["productID"].IsString()) continue;
        entries.push_back({item["transactionID"].AsString(), item["productID"].AsString(),
                           StateNamed(item["state"].AsString())});
    }
    return entries;
}

std::optional<PurchaseLedger::Entry> PurchaseLedger::Find(std::string_view transactionID) const {
    for (Entry& entry : Entries())
        if (entry.transactionID == transactionID) return entry;
    return std::nullopt;
}

void PurchaseLedger::Put(const Entry& entry) {
    std::vector<Entry> entries = Entries();
    bool replaced = false;
    for (Entry& existing : entries) {
        if (existing.transactionID != entry.transactionID) continue;
        existing = entry;
        replaced = true;
    }
    // A new transaction goes to the end, so the list keeps the order of first delivery.
    if (!replaced) entries.push_back(entry);
    Write(entries);
}

void PurchaseLedger::Write(const std::vector<Entry>& entries) {
    engine::JsonValue list = engine::JsonValue::MakeArray();
    for (const Entry& entry : entries) {
        engine::JsonValue item;
        item.Set("transactionID", entry.transactionID)
            .Set("productID", entry.productID)
            .Set("state", NameOf(entry.state));
        list.Push(std::move(item));
    }
    store.SetString(save::PlayerPrefKeysNotSync::PurchaseLedgerKey, list.Dump());
}

}  // namespace paigow::economy
