/*
 * Keeps entries in a vector for their order and a map from key to vector position for lookup;
 * positions stay right because no entry is ever removed or moved.
 */
#include "save/SaveDictionary.h"

namespace paigow::save {

SaveDictionary::SaveDictionary(std::initializer_list<Entry> initial) {
    for (const auto& [key, value] : initial) Set(key, value);
}

void SaveDictionary::Set(std::string_view key, std::string_view value) {
    if (auto it = index.find(key); it != index.end()) {
        entries[it->second].second = value;
        return;
    }
    index.emplace(std::string(key), entries.size());
    entries.emplace_back(std::string(key), std::string(value));
}

// The pointer leads into the vector, so adding a new key may invalidate it.
const std::string* SaveDictionary::Find(std::string_view key) const {
    auto it = index.find(key);
    return it == index.end() ? nullptr : &entries[it->second].second;
}

}  // namespace paigow::save
