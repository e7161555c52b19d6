#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace paigow::notifier {

// The XDG autostart entry that starts the delivery helper at every login
// while the player wants notifications, and only then.
class AutostartEntry {
public:
    static constexpr std::string_view FileName = "paigow-notifier.desktop";

    explicit AutostartEntry(std::filesystem::path file);

    // $XDG_CONFIG_HOME/autostart, else ~/.config/autostart; none without a
    // home.
    static std::optional<std::filesystem::path> DefaultFile();

    const std::filesystem::path& File() const { return file; }
    bool Exists() const;
    // Writes the entry that runs arguments (the program first). False, with
    // the reason, when an argument cannot be written in an entry or the file
    // cannot be written.
    bool Write(const std::vector<std::string>& arguments, std::string* error = nullptr) const;
    bool Remove(std::string* error = nullptr) const;

    // The entry's text. Empty when an argument holds a line end or another
    // control character, which no Exec line can carry.
    static std::string Contents(const std::vector<std::string>& arguments);
    // One argument as an Exec line quotes it.
    static std::string QuoteArgument(std::string_view argument);

private:
    std::filesystem::path file;
};

}  // namespace paigow::notifier
