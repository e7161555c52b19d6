#pragma once

namespace paigow::engine {

class KeyValueStore;

// One transaction of a key-value store for the life of this object: begun
// here, undone when it goes out of scope without Commit, so an early return
// or an exception never leaves half of a change behind.
class KeyValueTransaction {
public:
    explicit KeyValueTransaction(KeyValueStore& store);
    ~KeyValueTransaction();
    KeyValueTransaction(const KeyValueTransaction&) = delete;
    KeyValueTransaction& operator=(const KeyValueTransaction&) = delete;

    // KeyValueStore::CommitTransaction's answer; a second call answers false
    // and changes nothing.
    bool Commit();

private:
    KeyValueStore& store;
    bool open = true;
};

}  // namespace paigow::engine
