/*
 * Registers and signs in players by name and password, answering with a subject or with a text for
 * the page. Both paths first bring the typed name to its kept form through NameOf, so a name
 * registered as "Anna" signs in as "ANNA" too. Storage is touched only inside short transactions,
 * with the hashing before or after them.
 */
#include "cloud/identity/ProviderPlayers.h"

#include <algorithm>

#include "cloud/crypto/Secrets.h"
#include "cloud/identity/PasswordHash.h"

namespace paigow::cloud {

namespace {

constexpr std::string_view NameSymbols = "._-@+";
// One text for a malformed name, an overlong password, an unknown name and a wrong password, so
// the message does not tell which it was.
constexpr const char* WrongCredentials = "The name or the password is wrong.";

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           NameSymbols.find(c) != std::string_view::npos;
}

}  // namespace

ProviderPlayers::ProviderPlayers(Storage& store) : storage(store) {}

std::optional<std::string> ProviderPlayers::NameOf(std::string_view typed) {
    std::string name(typed);
    // Only A to Z change, by adding 32 ('A' is 65, 'a' is 97), whatever the locale; any byte
    // outside ASCII stays and then fails IsNameCharacter.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    if (name.size() < ShortestName || name.size() > LongestName ||
        !std::all_of(name.begin(), name.end(), IsNameCharacter)) {
        return std::nullopt;
    }
    return name;
}

ProviderPlayers::Outcome ProviderPlayers::Register(IdentityKind provider, std::string_view typed,
                                                   std::string_view password, Instant now) {
    const std::optional<std::string> name = NameOf(typed);
    if (!name) {
        return {std::nullopt, "A name is 3 to 64 letters, digits or . _ - @ +"};
    }
    if (password.size() < ShortestPassword || password.size() > LongestPassword) {
        return {std::nullopt, "A password is 8 to 128 characters."};
    }
    const std::optional<std::string> hash = PasswordHash::Of(password);
    if (!hash) return {std::nullopt, "The provider is busy; try again."};
    const ProviderAccount account{provider, *name, *hash, Secrets::RandomHex(16), now};
    bool inserted = false;
    // The insert itself tells whether the name was free. A lookup beforehand would leave a gap in
    // which a second registration could take it.
    storage.Transact(
        [&](StorageTransaction& store) { inserted = store.InsertProviderAccount(account); });
    if (!inserted) return {std::nullopt, "That name is taken."};
    return {account.subject, {}};
}

ProviderPlayers::Outcome ProviderPlayers::SignIn(IdentityKind provider, std::string_view typed,
                                                 std::string_view password) {
    const std::optional<std::string> name = NameOf(typed);
    // The upper limit is checked before any hashing, as it bounds the work one request can ask
    // for. A password that is too short needs no check here: it simply fails to match.
    if (!name || password.size() > LongestPassword) return {std::nullopt, WrongCredentials};
    std::optional<ProviderAccount> account;
    storage.Transact(
        [&](StorageTransaction& store) { account = store.FindProviderAccount(provider, *name); });
    if (!account || !PasswordHash::Matches(account->passwordHash, password)) {
        return {std::nullopt, WrongCredentials};
    }
    return {account->subject, {}};
}

}  // namespace paigow::cloud
