#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "engine/CredentialStore.h"

namespace paigow::engine {

class Log;

// Secrets in one file that only its owner may read (mode 0600; folders it
// creates get 0700). Every change rewrites the whole file through a temporary
// file that is flushed and renamed over the old one, so a crash leaves either
// the old or the new contents, never a mix. A file found readable by others
// is tightened to 0600 with a warning; a file that is not ours, or cannot be
// read, is renamed "<name>.corrupt-<n>" and the store starts empty. Main
// thread only.
class FileCredentialStore final : public CredentialStore {
public:
    FileCredentialStore(std::filesystem::path file, Log& log);

    std::optional<std::string> Get(std::string_view key) const override;
    bool Set(std::string_view key, std::string_view value) override;
    bool Remove(std::string_view key) override;

    const std::filesystem::path& File() const { return file; }

private:
    void Load();
    void Parse(const std::string& contents);
    void SetAside();
    bool Save(std::string_view changedKey);
    bool MakeFolder();

    std::filesystem::path file;
    Log& log;
    std::map<std::string, std::string, std::less<>> secrets;
};

}  // namespace paigow::engine
