/*
 * Keeps secrets in an ordered map; the failure switch alters only the answers of Set and Remove,
 * never the stored data.
 */
#include "engine/MemoryCredentialStore.h"

namespace paigow::engine {

std::optional<std::string> MemoryCredentialStore::Get(std::string_view key) const {
    auto it = secrets.find(key);
    if (it == secrets.end()) return std::nullopt;
    return it->second;
}

bool MemoryCredentialStore::Set(std::string_view key, std::string_view value) {
    auto it = secrets.find(key);
    if (it == secrets.end()) {
        secrets.emplace(std::string(key), std::string(value));
    } else {
        it->second.assign(value);
    }
    return !failWrites;
}

// Removing an absent key is no failure: the answer depends on the switch alone.
bool MemoryCredentialStore::Remove(std::string_view key) {
    if (auto it = secrets.find(key); it != secrets.end()) secrets.erase(it);
    return !failWrites;
}

}  // namespace paigow::engine
