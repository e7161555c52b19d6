#pragma once

#include <optional>
#include <string_view>

#include "cloud/storage/Records.h"

namespace paigow::cloud {

// The user data keys there are, and who may write them: the game writes its
// save; the operator writes the live-operations events, which the game may
// only consume.
class UserDataKeys {
public:
    static constexpr std::string_view SaveData = "SaveData";
    static constexpr std::string_view LastSaved = "LastSaved";
    static constexpr std::string_view BackendVersion = "backend_version";
    // A gift of chips: a whole number in text.
    static constexpr std::string_view FreeCoins = "GrabEvent_FreeCoins";
    // A special offer: "<pack>;<bonus percent>;<offer id>".
    static constexpr std::string_view SpecialOffer = "GrabEvent_SpecialOffer";

    // None for a key the service does not keep.
    static constexpr std::optional<DataOwner> OwnerOf(std::string_view key) {
        if (key == SaveData || key == LastSaved || key == BackendVersion) {
            return DataOwner::Client;
        }
        if (key == FreeCoins || key == SpecialOffer) return DataOwner::Operator;
        return std::nullopt;
    }
};

}  // namespace paigow::cloud
