#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
    // The location lookup (/check): the file of access keys that may call it
    // (one per line, 32 lowercase hex digits, 0600; none: /check is closed),
    // calls per key per minute, the zone of loopback and private callers, and
    // where the GeoIP country data and the time zone database are.
    std::filesystem::path locationKeyFile;
    int locationRequestsPerMinute = 60;
    std::string defaultTimeZone = "America/New_York";
    std::filesystem::path geoipDirectory = "/usr/share/GeoIP";
    std::filesystem::path zoneInfoDirectory = "/usr/share/zoneinfo";

    // Who issues an identity provider's tokens, the audience they must name
    // (our app) and the Ed25519 key they are signed with (64 hex digits).
    // Without a key no token of that provider is accepted.
    struct IdentityProvider {
        std::string issuer;
        std::string audience;
        std::string publicKeyHex;
        // Whether this paigow-cloud runs a stand-in of the provider: its
        // sign-in pages, and tokens signed with the key in keyFile, which the
        // service then trusts beside publicKey.
        bool hosted = false;
        // The hosted provider's signing key (0600; made on first use when
        // absent). Empty: a file beside the database.
        std::filesystem::path keyFile;
        // The secret a client must give to revoke this provider's tokens at
        // /auth/revoke (0600), the client being the audience. Empty: no
        // client may revoke them.
        std::filesystem::path clientSecretFile;
    };
    IdentityProvider facebook{"https://www.facebook.com", "paigow", "", false, {}, {}};
    IdentityProvider apple{"https://appleid.apple.com", "com.paigow.game", "", false, {}, {}};
    // The app's package name, which every store receipt must carry.
    std::string packageName = "com.paigow.game";
    // Whether the test store signs purchases (/Client/SignSandboxPurchase).
    bool sandboxPurchases = true;
    // How long a deleted account's personal data stays before it is erased.
    std::chrono::hours deletionGracePeriod = std::chrono::hours(24 * 30);
    // How often a server sends the outbox's due messages (the Apple
    // revocations of deleted accounts), and how long after it was queued a
    // message that keeps failing is given up (logged as an error, and kept).
    std::chrono::seconds outboxInterval = std::chrono::seconds(30);
    std::chrono::hours outboxGiveUpAfter = std::chrono::hours(24 * 7);
    // The web pages, served from other sites, whose scripts may call the
    // service from a browser: exact origins ("https://game.example.org").
    // None by default, so a browser lets no other site read an answer that
    // carries a session ticket.
    std::vector<std::string> corsOrigins;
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
