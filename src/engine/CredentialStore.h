#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace paigow::engine {

// The platform's secure store for secrets (the device identifier, sign-in
// tokens). Values may hold any bytes. Implementations never write a value to
// the log; only key names appear there.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    virtual std::optional<std::string> Get(std::string_view key) const = 0;
    // Both return whether the change is safely stored; on false it holds for
    // this run only, and the failure has been logged.
    virtual bool Set(std::string_view key, std::string_view value) = 0;
    virtual bool Remove(std::string_view key) = 0;
};

}  // namespace paigow::engine
