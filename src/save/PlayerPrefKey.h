#pragma once

#include <string_view>

namespace paigow::save {

// How a key's value is held in the key-value store.
enum class PlayerPrefKind { String, Float, Int };

// The kind tags of the registry keys, and the tag of keys that keep the
// device's value while a save conflict is being resolved.
struct StringPlayerPrefAttribute {
    static constexpr PlayerPrefKind kind = PlayerPrefKind::String;
};
struct FloatPlayerPrefAttribute {
    static constexpr PlayerPrefKind kind = PlayerPrefKind::Float;
};
struct IntPlayerPrefAttribute {
    static constexpr PlayerPrefKind kind = PlayerPrefKind::Int;
};
struct ConflictResolutionUseLocal {};

// One key of the synchronised set.
struct PlayerPrefKey {
    std::string_view name;
    PlayerPrefKind kind;
    bool conflictResolutionUseLocal = false;
};

}  // namespace paigow::save
