#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace paigow::cloud {

// How one run of the service behaves. Read from the --settings file (JSON,
// every field optional) by CloudSettings::Load; the defaults suit a game
// playing against its own local service file.
struct CloudSettings {
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // Requests one client (session, or peer before login) may make per minute
    // before it is answered 429; far above what a playing game sends.
    int requestsPerMinute = 600;
    // A session ticket lives this long after its last use.
    std::chrono::seconds sessionLifetime = std::chrono::hours(24);
    // Largest request body, and largest single user-data value.
    std::size_t maxBodyBytes = 256 * 1024;
    std::size_t maxValueBytes = 64 * 1024;
    // The Ed25519 key the test store signs sandbox receipts with (0600; made
    // on first use when absent). Empty: a file beside the database.
    std::filesystem::path receiptKeyFile;
    // The operator key that /Operator/ calls must carry (0600). Empty: the
    // operator API is closed over the network.
    std::filesystem::path operatorKeyFile;
    // The country a login from a private or loopback address is placed in.
    std::string defaultCountryCode = "US";

    // Who issues an identity provider's tokens, the audience they must name
    // (our app) and the Ed25519 key they are signed with (64 hex digits).
    // Without a key no token of that provider is accepted.
    struct IdentityProvider {
        std::string issuer;
        std::string audience;
        std::string publicKeyHex;
    };
    IdentityProvider facebook{"https://www.facebook.com", "paigow", ""};
    IdentityProvider apple{"https://appleid.apple.com", "com.paigow.game", ""};
    // The app's package name, which every store receipt must carry.
    std::string packageName = "com.paigow.game";
    // Whether the test store signs purchases (/Client/SignSandboxPurchase).
    bool sandboxPurchases = true;
    // How long a deleted account's personal data stays before it is erased.
    std::chrono::hours deletionGracePeriod = std::chrono::hours(24 * 30);
    // The service's clock; tests set their own.
    Clock now = [] { return std::chrono::system_clock::now(); };

    // Settings from a JSON file; an unreadable file or a field of the wrong
    // kind is an error (the text says which), never a silent default.
    static bool Load(const std::filesystem::path& file, CloudSettings& settings,
                     std::string& error);
    // The same from the file's text.
    static bool Parse(std::string_view json, CloudSettings& settings, std::string& error);
};

}  // namespace paigow::cloud
