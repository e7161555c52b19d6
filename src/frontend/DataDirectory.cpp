/*
 * Picks the save folder from the given path, then XDG_DATA_HOME, then HOME; FromEnvironment reads
 * the variables and Resolve decides from its arguments alone, without creating the folder.
 */
#include "frontend/DataDirectory.h"

#include <cstdlib>

namespace paigow::frontend {

namespace {
std::optional<std::string> Environment(const char* name) {
    const char* value = std::getenv(name);
    // A std::string must not be built from a null pointer, which getenv returns for an unset
    // variable.
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}
}  // namespace

std::filesystem::path DataDirectory::Resolve(const std::optional<std::filesystem::path>& given,
                                             const std::optional<std::string>& xdgDataHome,
                                             const std::optional<std::string>& home) {
    if (given && !given->empty()) return *given;
    // A relative value such as "data" is skipped, and the choice falls through to HOME.
    if (xdgDataHome && !xdgDataHome->empty() && std::filesystem::path(*xdgDataHome).is_absolute())
        return std::filesystem::path(*xdgDataHome) / "paigow";
    if (home && !home->empty()) return std::filesystem::path(*home) / ".local" / "share" / "paigow";
    // No home at all (a bare service account): the working folder.
    return std::filesystem::path("paigow-data");
}

std::filesystem::path DataDirectory::FromEnvironment(
    const std::optional<std::filesystem::path>& given) {
    return Resolve(given, Environment("XDG_DATA_HOME"), Environment("HOME"));
}

}  // namespace paigow::frontend
