#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace paigow::engine {

// The platform's persistent key-value store: string, 32-bit float and 32-bit
// int values under string keys. A key holds one value of one kind; setting a
// key with another kind replaces it. Reading a key as another kind than it
// holds gives the default.
//
// Transactions: the sets and deletes between BeginTransaction and the
// matching CommitTransaction are kept together or not at all. Reads inside
// see the transaction's own writes. A transaction begun inside another joins
// it: nothing is durable before the outermost commit, and a rollback or a
// failed write at any depth undoes the whole outermost transaction (its
// commit then answers false). engine::KeyValueTransaction pairs the calls.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;

    virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) const = 0;
    virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const = 0;
    std::string GetString(std::string_view key) const { return GetString(key, ""); }
    float GetFloat(std::string_view key) const { return GetFloat(key, 0.0f); }
    std::int32_t GetInt(std::string_view key) const { return GetInt(key, 0); }

    // Outside a transaction each set is durable when it returns (one
    // committed write).
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetInt(std::string_view key, std::int32_t value) = 0;

    void BeginTransaction() {
        if (transactionDepth++ == 0) transactionFailed = !BeginAtomicWrite();
    }
    // True when the writes are kept: durable for the outermost transaction;
    // for an inner one, joined to the outer one, which may still fail.
    // False, with everything of the outermost transaction undone, when a
    // write failed, a part was rolled back or the store could not commit.
    // Without a transaction to commit: false, nothing changes.
    bool CommitTransaction() {
        if (transactionDepth == 0) return false;
        if (--transactionDepth > 0) return !transactionFailed;
        if (transactionFailed) {
            RollbackAtomicWrite();
            return false;
        }
        if (CommitAtomicWrite()) return true;
        transactionFailed = true;
        return false;
    }
    void RollbackTransaction() {
        if (transactionDepth == 0) return;
        transactionFailed = true;
        if (--transactionDepth == 0) RollbackAtomicWrite();
    }
    bool InTransaction() const { return transactionDepth > 0; }

protected:
    KeyValueStore() = default;
    KeyValueStore(const KeyValueStore&) = default;
    KeyValueStore& operator=(const KeyValueStore&) = default;

    // The outermost transaction's work in the store. Begin answers false when
    // none can start (every write until the end is then refused); Commit
    // answers false when nothing was kept, having undone it all.
    virtual bool BeginAtomicWrite() = 0;
    virtual bool CommitAtomicWrite() = 0;
    virtual void RollbackAtomicWrite() = 0;
    // A write inside the transaction did not happen: the rest must not be kept.
    void FailTransaction() {
        if (transactionDepth > 0) transactionFailed = true;
    }
    bool TransactionFailed() const { return transactionDepth > 0 && transactionFailed; }

private:
    int transactionDepth = 0;
    bool transactionFailed = false;
};

}  // namespace paigow::engine
