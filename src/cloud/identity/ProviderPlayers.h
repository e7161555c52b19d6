#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cloud/Instant.h"
#include "cloud/storage/Records.h"
#include "cloud/storage/Storage.h"

namespace paigow::cloud {

// The players of a hosted identity provider: a name and a password each,
// and the random subject their tokens name. The password is hashed outside
// the storage's transaction, so a sign-in's deliberate slowness never holds
// up the service's calls.
class ProviderPlayers {
public:
    static constexpr std::size_t ShortestName = 3;
    static constexpr std::size_t LongestName = 64;
    static constexpr std::size_t ShortestPassword = 8;
    // Argon2 takes any length; a megabyte per guess would take our memory.
    static constexpr std::size_t LongestPassword = 128;

    // The subject, or what the player should put right (shown on the page).
    struct Outcome {
        std::optional<std::string> subject;
        std::string problem;
    };

    explicit ProviderPlayers(Storage& storage);

    Outcome Register(IdentityKind provider, std::string_view name, std::string_view password,
                     Instant now);
    Outcome SignIn(IdentityKind provider, std::string_view name, std::string_view password);

    // The name as it is kept (lower case); none when it is not a name.
    static std::optional<std::string> NameOf(std::string_view typed);

private:
    Storage& storage;
};

}  // namespace paigow::cloud
