/*
 * Turns the program's arguments into LaunchOptions, or into a complaint in words. Parse splits
 * each argument into a flag and a value, finds the flag in a table of readers, and lets the reader
 * check the text and store it; the first complaint ends the parse. ApplyEnvironment belongs after
 * Parse, because it fills in only what the flags left open. Usage is written by hand, so a new
 * flag needs both a reader in the table and a line there.
 */
#include "frontend/LaunchOptions.h"

#include <charconv>
#include <functional>
#include <map>

namespace paigow::frontend {

namespace {

template <typename Number>
bool ParseNumber(std::string_view text, Number& out) {
    // std::from_chars skips no spaces, takes no plus sign and fails on overflow. It stops at the
    // first character that does not fit, so the end is compared as well: "12a" reads 12 and is
    // still refused, though out may already have changed.
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// Splits at the first lower-case x: "1280x720" gives 1280 and 720, while "1280x720x2" fails
// because "720x2" is not a number. Each side must be from 1 to 16384.
bool ParseSize(std::string_view text, int& width, int& height) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    return ParseNumber(text.substr(0, x), width) && ParseNumber(text.substr(x + 1), height) &&
           width > 0 && height > 0 && width <= 16384 && height <= 16384;
}

// Each flag that takes a value: reads it into the options, or returns the complaint.
using ValueReader = std::function<std::string(LaunchOptions&, std::string_view)>;

// Built on the first call and kept for later ones. std::less<> lets find take a string_view
// without making a string of it.
const std::map<std::string, ValueReader, std::less<>>& ValueFlags() {
    static const std::map<std::string, ValueReader, std::less<>> flags{
        {"--table",
         [](LaunchOptions& o, std::string_view v) -> std::string {
             if (v == "regular")
                 o.table = rules::PaiGowPlayMode::Regular;
             else if (v == "faceup")
                 o.table = rules::PaiGowPlayMode::FaceUp;
             else
                 return "--table takes regular or faceup, not '" + std::string(v) + "'";
             return {};
         }},
        {"--speed",
         [](LaunchOptions& o, std::string_view v) -> std::string {
             if (v == "normal")
                 o.speed = LaunchOptions::Speed::Normal;
             else if (v == "fast")
                 o.speed = LaunchOptions::Speed::Fast;
             else if (v == "superfast")
                 o.speed = LaunchOptions::Speed::SuperFast;
             else
                 return "--speed takes normal, fast or superfast, not '" + std::string(v) + "'";
             return {};
         }},
        {"--seed",
         [](LaunchOptions& o, std::string_view v) -> std::string {
             // An unsigned type makes std::from_chars refuse a minus sign, so "-1" is a complaint
             // and not a huge seed.
             std::uint64_t seed = 0;
             if (!ParseNumber(v, seed))
                 return "--seed takes a whole number, not '" + std::string(v) + "'";
             o.seed = seed;
             return {};
         }},
        {"--data-dir",
         [](LaunchOptions& o, std::string_view v) -> std::string {
             // An empty value gets here through "--data-dir=" or an empty argument after the flag.
             if (v.empty()) return "--data-dir needs a folder";
             o.dataDir = std::filesystem::path(v);
             return {};
         }},
        {"--script",
         [](LaunchOptions& o, std::string_view v) -> std::string {
             if (v.empty()) return "--script needs a file";
             o.script = std::filesystem::path(v);
             return {};
         }},
        {"--screenshot",
         [](LaunchOptions& o, std::string_view v) -> std::string {
             if (v.empty()) return "--screenshot needs a file";
             o.screenshot = std::filesystem::path(v);
             return {};
         }},
        {"--cloud",
         [](LaunchOptions& o, std::string_view v) -> std::string {
             // ApplyEnvironment uses the same test, so the flag and the variable accept the same
             // addresses.
             if (!CommandLine::IsCloudUrl(v))
                 return "--cloud takes an http:// or https:// address, not '" + std::string(v) +
                        "'";
             o.cloudUrl = std::string(v);
             return {};
         }},
        {"--cloud-ca",
         [](LaunchOptions& o, std::string_view v) -> std::string {
             if (v.empty()) return "--cloud-ca needs a file";
             o.cloudCa = std::filesystem::path(v);
             return {};
         }},
        {"--notification",
         [](LaunchOptions& o, std::string_view v) -> std::string {
             int id = -1;
             // A minus sign is valid for an int, so "-3" parses and it is the range test that
             // refuses it.
             if (!ParseNumber(v, id) || id < 0 || id > 8)
                 return "--notification takes an identifier from 0 to 8, not '" + std::string(v) +
                        "'";
             o.notification = id;
             return {};
         }},
        {"--frames",
         [](LaunchOptions& o, std::string_view v) -> std::string {
             int frames = 0;
             if (!ParseNumber(v, frames) || frames < 1)
                 return "--frames takes a count of 1 or more, not '" + std::string(v) + "'";
             o.frames = frames;
             return {};
         }},
        {"--size",
         [](LaunchOptions& o, std::string_view v) -> std::string {
             // Writes straight into the options, so a bad height can leave a new width behind; the
             // complaint then ends the parse.
             if (!ParseSize(v, o.width, o.height))
                 return "--size takes WIDTHxHEIGHT, not '" + std::string(v) + "'";
             return {};
         }},
    };
    return flags;
}

}  // namespace

// On an error the options read so far stay in the result, so the caller has to look at error
// before using them.
CommandLine::Result CommandLine::Parse(const std::vector<std::string>& arguments) {
    Result result;
    bool framesGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        // Help does not end the parse: a bad argument after it still gives an error. "--help=x"
        // does not match here and, having no reader in the table, becomes an unknown option.
        if (argument == "--help" || argument == "-h") {
            result.options.help = true;
            continue;
        }
        // Both "--flag value" and "--flag=value".
        std::string_view value;
        bool inlineValue = false;
        // Only the first equals sign splits, so "--data-dir=a=b" names the folder "a=b".
        if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
            argument = argument.substr(0, equals);
            inlineValue = true;
        }
        const auto flag = ValueFlags().find(argument);
        if (flag == ValueFlags().end()) {
            // Quotes the whole argument as typed, because argument has lost its inline value by
            // now.
            result.error = "unknown option '" + std::string(arguments[i]) + "'";
            return result;
        }
        if (!inlineValue) {
            // The next argument is taken as the value whatever it looks like: "--seed --help"
            // complains that '--help' is not a whole number, and a last "--seed" with nothing
            // after it needs a value.
            if (i + 1 >= arguments.size()) {
                result.error = std::string(argument) + " needs a value";
                return result;
            }
            // Moving i on keeps the loop from reading the value as a flag.
            value = arguments[++i];
        }
        framesGiven = framesGiven || argument == "--frames";
        // An empty string means the value was taken. A flag given twice is read twice, and the
        // later value replaces the earlier one.
        if (std::string complaint = flag->second(result.options, value); !complaint.empty()) {
            result.error = std::move(complaint);
            return result;
        }
    }
    // Checked after the loop so that --frames may come before or after --screenshot.
    if (framesGiven && !result.options.screenshot) result.error = "--frames needs --screenshot";
    return result;
}

bool CommandLine::IsCloudUrl(std::string_view text) {
    for (const std::string_view scheme : {"http://", "https://"}) {
        // Something must follow the scheme: a host.
        if (text.starts_with(scheme) && text.size() > scheme.size()) {
            return text.find_first_of(" \t\r\n") == std::string_view::npos;
        }
    }
    return false;
}

// Flags win: a variable counts only when its flag was not given, and an empty variable is the same
// as none. The result is a complaint, or empty when there is none. A bad address returns before
// the CA file is looked at, while a bad variable behind a given --cloud goes unnoticed.
std::string CommandLine::ApplyEnvironment(LaunchOptions& options,
                                          const std::optional<std::string>& cloud,
                                          const std::optional<std::string>& cloudCa) {
    if (!options.cloudUrl && cloud && !cloud->empty()) {
        if (!IsCloudUrl(*cloud)) {
            return std::string(CloudVariable) + " is not an http:// or https:// address";
        }
        options.cloudUrl = *cloud;
    }
    if (!options.cloudCa && cloudCa && !cloudCa->empty()) options.cloudCa = *cloudCa;
    return {};
}

// Ranges and defaults are repeated here as plain text, such as the reminders' 0-8, so a change to
// a reader above must be made here too.
std::string CommandLine::Usage() {
    return "Usage: paigow [options]\n"
           "Pai Gow Poker at the table, against the dealer.\n"
           "\n"
           "  --table regular|faceup    the table stored as the last one played\n"
           "                            (the lobby's table buttons choose again)\n"
           "  --speed normal|fast|superfast\n"
           "                            the dealing speed (default: the last one)\n"
           "  --seed N                  a reproducible shuffle\n"
           "  --data-dir DIR            where the save lives\n"
           "                            (default: $XDG_DATA_HOME/paigow or ~/.local/share/paigow)\n"
           "  --script FILE             play taps and waits from FILE (lines: tap NAME, wait "
           "SECONDS,\n"
           "                            waitfor NAME [SECONDS], back, screenshot PATH;\n"
           "                            the names a script can tap are in the README)\n"
           "  --screenshot PATH         draw offscreen with no window, write a PNG and quit\n"
           "  --frames N                frames to play before the screenshot (default 1;\n"
           "                            with --script, frames after the script ends)\n"
           "  --size WxH                window or screenshot size in pixels (default 1280x720)\n"
           "  --cloud URL               play against the cloud service at URL\n"
           "                            (default: $PAIGOW_CLOUD, else the service in DIR)\n"
           "  --cloud-ca FILE           trust the server's certificate from this CA file\n"
           "                            (default: $PAIGOW_CLOUD_CA, else the system's)\n"
           "  --notification ID         opened by a click on the reminder ID (0-8)\n"
           "  --help                    this text\n"
           "\n"
           "$PAIGOW_LOCATION_KEY: the access key of the server's location lookup, which\n"
           "sets the clock while the game is not logged in.\n\n"
           "Keys: F11 full screen, Escape back.\n"
           "Without a display (no DISPLAY or WAYLAND_DISPLAY), only --screenshot runs.\n";
}

}  // namespace paigow::frontend
