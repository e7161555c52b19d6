/*
 * Ties one store transaction to a scope: the constructor begins it, and the destructor rolls it
 * back unless Commit was called first.
 */
#include "engine/KeyValueTransaction.h"

#include "engine/KeyValueStore.h"

namespace paigow::engine {

KeyValueTransaction::KeyValueTransaction(KeyValueStore& keyValueStore) : store(keyValueStore) {
    store.BeginTransaction();
}

KeyValueTransaction::~KeyValueTransaction() {
    if (open) store.RollbackTransaction();
}

bool KeyValueTransaction::Commit() {
    if (!open) return false;
    open = false;
    return store.CommitTransaction();
}

}  // namespace paigow::engine
