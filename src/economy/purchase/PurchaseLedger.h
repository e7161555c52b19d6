#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace paigow::engine {
class KeyValueStore;
}

namespace paigow::economy {

// The device's record of every store delivery, kept under a device-only key
// so that a delivery survives a crash between the store's hand-over and the
// credit, and a transaction is credited once however often it is delivered.
// A synchronised save would carry it to another device, which would credit
// it again, so it never enters the save.
class PurchaseLedger {
public:
    enum class State {
        // Recorded; its receipt not yet accepted by the cloud service.
        Delivered,
        // Its receipt accepted; the chips not yet given.
        Validated,
        Credited,
        // Its receipt refused: never credited.
        Rejected,
    };
    struct Entry {
        std::string transactionID;
        std::string productID;
        State state = State::Delivered;
    };

    explicit PurchaseLedger(engine::KeyValueStore& keyValueStore) : store(keyValueStore) {}

    std::vector<Entry> Entries() const;
    std::optional<Entry> Find(std::string_view transactionID) const;
    // Adds the entry, or replaces the one of its transaction.
    void Put(const Entry& entry);

private:
    void Write(const std::vector<Entry>& entries);

    engine::KeyValueStore& store;
};

}  // namespace paigow::economy
