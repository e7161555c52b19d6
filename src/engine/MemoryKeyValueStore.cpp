/*
 * Keeps typed values in an ordered map, with the getters sharing Find and the setters sharing Set.
 * The base class calls the atomic-write methods for the outermost transaction only, so one
 * snapshot is enough however deep the nesting.
 */
#include "engine/MemoryKeyValueStore.h"

#include <utility>

namespace paigow::engine {

bool MemoryKeyValueStore::HasKey(std::string_view key) const {
    return values.contains(key);
}

void MemoryKeyValueStore::DeleteKey(std::string_view key) {
    if (auto it = values.find(key); it != values.end()) values.erase(it);
}

void MemoryKeyValueStore::DeleteAll() {
    values.clear();
}

// Gives null both for an absent key and for a value of another kind, so the getters need one check
// to fall back to their default.
template <typename T>
const T* MemoryKeyValueStore::Find(std::string_view key) const {
    auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

std::string MemoryKeyValueStore::GetString(std::string_view key,
                                           std::string_view defaultValue) const {
    const std::string* value = Find<std::string>(key);
    return value ? *value : std::string(defaultValue);
}

float MemoryKeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    const float* value = Find<float>(key);
    return value ? *value : defaultValue;
}

std::int32_t MemoryKeyValueStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const std::int32_t* value = Find<std::int32_t>(key);
    return value ? *value : defaultValue;
}

void MemoryKeyValueStore::Set(std::string_view key, Value value) {
    auto it = values.find(key);
    if (it == values.end()) {
        values.emplace(std::string(key), std::move(value));
    } else {
        // Assigning the whole variant also changes the kind: an int stored over a string leaves
        // only the int.
        it->second = std::move(value);
    }
}

bool MemoryKeyValueStore::BeginAtomicWrite() {
    // A full copy, so its cost grows with the store's size.
    beforeTransaction = values;
    return true;
}

bool MemoryKeyValueStore::CommitAtomicWrite() {
    beforeTransaction.reset();
    return true;
}

void MemoryKeyValueStore::RollbackAtomicWrite() {
    if (beforeTransaction) values = std::move(*beforeTransaction);
    beforeTransaction.reset();
}

void MemoryKeyValueStore::SetString(std::string_view key, std::string_view value) {
    // The kind is named because a string_view does not convert to std::string implicitly.
    Set(key, Value(std::in_place_type<std::string>, value));
}

void MemoryKeyValueStore::SetFloat(std::string_view key, float value) {
    Set(key, Value(std::in_place_type<float>, value));
}

void MemoryKeyValueStore::SetInt(std::string_view key, std::int32_t value) {
    Set(key, Value(std::in_place_type<std::int32_t>, value));
}

}  // namespace paigow::engine
