#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace paigow::cloud {

// A small file holding a secret (the operator key, the test store's key),
// readable by its owner only.
class KeyFile {
public:
    // The file's text without surrounding white space; false, with the
    // reason, when it cannot be read or is empty.
    static bool Read(const std::filesystem::path& file, std::string& text, std::string& error);
    // Makes the file with mode 0600; fails rather than replace one that exists.
    static bool Create(const std::filesystem::path& file, std::string_view text,
                       std::string& error);
    // Whether anyone but the owner may read it (worth a warning).
    static bool OpenToOthers(const std::filesystem::path& file);
};

}  // namespace paigow::cloud
