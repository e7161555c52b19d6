#pragma once

#include <map>
#include <string>

#include "engine/CredentialStore.h"

namespace paigow::engine {

// Secrets held in memory, for tests. SetFailWrites makes every later Set and
// Remove report failure (the change still holds in memory), as a full disk
// would.
class MemoryCredentialStore final : public CredentialStore {
public:
    std::optional<std::string> Get(std::string_view key) const override;
    bool Set(std::string_view key, std::string_view value) override;
    bool Remove(std::string_view key) override;

    void SetFailWrites(bool fail) { failWrites = fail; }

private:
    std::map<std::string, std::string, std::less<>> secrets;
    bool failWrites = false;
};

}  // namespace paigow::engine
