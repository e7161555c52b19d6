#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace paigow::frontend {

// Where the player's save lives on the desktop: the folder given on the
// command line, else $XDG_DATA_HOME/paigow, else ~/.local/share/paigow
// (relative or empty variables are ignored, as the XDG rules say).
class DataDirectory {
public:
    static std::filesystem::path Resolve(const std::optional<std::filesystem::path>& given,
                                         const std::optional<std::string>& xdgDataHome,
                                         const std::optional<std::string>& home);
    // The same, reading the environment.
    static std::filesystem::path FromEnvironment(const std::optional<std::filesystem::path>& given);

    static constexpr const char* StoreFileName = "save.db";
    static constexpr const char* CredentialsFileName = "credentials";
};

}  // namespace paigow::frontend
