#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/PaiGowPlayMode.h"

namespace paigow::frontend {

// How the desktop game was asked to run.
struct LaunchOptions {
    enum class Speed { Normal, Fast, SuperFast };

    // Unset: the table and speed stored from the last visit.
    std::optional<rules::PaiGowPlayMode> table;
    std::optional<Speed> speed;
    // Unset: a fresh shuffle every run.
    std::optional<std::uint64_t> seed;
    // Unset: $XDG_DATA_HOME/paigow, or ~/.local/share/paigow.
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> script;
    // Set: draw offscreen with no window, write this PNG after the frames and stop.
    std::optional<std::filesystem::path> screenshot;
    // Set: the cloud service on this server (http:// or https://); unset: the
    // service in the data folder. PAIGOW_CLOUD in the environment sets it too.
    std::optional<std::string> cloudUrl;
    // Set: the server's certificate is checked against this CA (PEM) instead
    // of the system's; PAIGOW_CLOUD_CA in the environment sets it too.
    std::optional<std::filesystem::path> cloudCa;
    // Set: the game was opened by a click on the reminder of this identifier
    // (0 to 8), which is reported once.
    std::optional<int> notification;
    int frames = 1;
    int width = 1280;
    int height = 720;
    bool help = false;
};

// Reads the command line of the paigow executable.
class CommandLine {
public:
    struct Result {
        LaunchOptions options;
        // Empty when the line was understood.
        std::string error;
    };

    static constexpr const char* CloudVariable = "PAIGOW_CLOUD";
    static constexpr const char* CloudCaVariable = "PAIGOW_CLOUD_CA";
    // The access key of the server's location lookup (32 lowercase hex).
    static constexpr const char* LocationKeyVariable = "PAIGOW_LOCATION_KEY";

    static Result Parse(const std::vector<std::string>& arguments);
    // The cloud settings of the environment, where the command line gave
    // none (empty variables count as unset); the complaint, or empty.
    static std::string ApplyEnvironment(LaunchOptions& options,
                                        const std::optional<std::string>& cloud,
                                        const std::optional<std::string>& cloudCa);
    // Whether text is an address the game can call its service at.
    static bool IsCloudUrl(std::string_view text);
    static std::string Usage();
};

}  // namespace paigow::frontend
