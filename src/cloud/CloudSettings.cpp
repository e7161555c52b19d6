/*
 * Reads the service's settings from JSON text and checks them before any reach the caller. Parsing
 * works on a copy of the caller's settings: a reader object takes each known field by name, leaves
 * the value alone when the field is absent, and stops at the first problem. The numbers pass
 * through wide integers in the file's units and are converted back afterwards. The copy replaces
 * the caller's settings as the last step, so a failed load changes nothing but the error text.
 */
#include "cloud/CloudSettings.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "cloud/core/JsonBody.h"

namespace paigow::cloud {

namespace {

using Json = nlohmann::json;

// Reads each known field of the file into the settings; the first field of
// the wrong kind, or one the service does not know, fails the whole file.
class SettingsReader {
public:
    // Both arguments are held by reference and must outlive the reader.
    SettingsReader(const Json& object, std::string& problem) : json(object), error(problem) {}

    // The upper limit is the largest int, which is what lets Parse narrow these values to int
    // without overflow.
    bool Positive(const char* name, std::int64_t& value) {
        return Number(name, 1, std::numeric_limits<int>::max(), value);
    }

    bool Number(const char* name, std::int64_t lowest, std::int64_t highest, std::int64_t& value) {
        const Json* field = Find(name);
        // An absent field counts as success and leaves the value as it came in; that is how a
        // default survives.
        if (field == nullptr) return true;
        const std::optional<std::int64_t> number = JsonBody::WholeNumber(*field);
        if (!number || *number < lowest || *number > highest) {
            return Fail(name, "a whole number from " + std::to_string(lowest) + " to " +
                                  std::to_string(highest));
        }
        value = *number;
        return true;
    }

    bool Text(const char* name, std::string& value) {
        const Json* field = Find(name);
        if (field == nullptr) return true;
        if (!field->is_string()) return Fail(name, "text");
        value = field->get<std::string>();
        return true;
    }

    bool Flag(const char* name, bool& value) {
        const Json* field = Find(name);
        if (field == nullptr) return true;
        if (!field->is_boolean()) return Fail(name, "true or false");
        value = field->get<bool>();
        return true;
    }

    // A list of origins a browser sends: "http" or "https", "://", a host
    // and perhaps a port; nothing after it. A path, a trailing slash or a
    // wildcard would never equal what a browser sends, so it is refused
    // rather than left to fail quietly.
    bool Origins(const char* name, std::vector<std::string>& origins) {
        const Json* field = Find(name);
        if (field == nullptr) return true;
        const char* expected = "a list of origins such as \"https://game.example.org\"";
        if (!field->is_array()) return Fail(name, expected);
        // The list is gathered aside, so one bad origin leaves the earlier list intact. An empty
        // array is accepted and clears it.
        std::vector<std::string> read;
        for (const Json& item : *field) {
            // The kind is tested first because taking a string from another kind of JSON value
            // throws.
            if (!item.is_string() || !IsOrigin(item.get<std::string>()))
                return Fail(name, expected);
            read.push_back(item.get<std::string>());
        }
        origins = std::move(read);
        return true;
    }

    // Reads a nested object with a reader of its own, so its field names are checked apart from
    // the outer ones. Fields left out keep the provider's current values, which lets a file set
    // just the publicKey and keep the default issuer. On failure some fields may already be
    // overwritten; Parse passes in its copy, which is then dropped.
    bool Provider(const char* name, CloudSettings::IdentityProvider& provider) {
        const Json* field = Find(name);
        if (field == nullptr) return true;
        if (!field->is_object()) return Fail(name, "an object");
        std::string inner;
        std::string keyFile = provider.keyFile.string();
        std::string clientSecretFile = provider.clientSecretFile.string();
        SettingsReader reader(*field, inner);
        if (!reader.Text("issuer", provider.issuer) ||
            !reader.Text("audience", provider.audience) ||
            !reader.Text("publicKey", provider.publicKeyHex) ||
            !reader.Flag("hosted", provider.hosted) || !reader.Text("keyFile", keyFile) ||
            !reader.Text("clientSecretFile", clientSecretFile) || !reader.NothingElse()) {
            // The nested message is prefixed with the provider, as in "apple.hosted must be true
            // or false".
            error = std::string(name) + "." + inner;
            return false;
        }
        provider.keyFile = keyFile;
        provider.clientSecretFile = clientSecretFile;
        // An empty key is allowed and means none. The length alone is checked here; the digits are
        // decoded when the service is opened.
        if (!provider.publicKeyHex.empty() && provider.publicKeyHex.size() != 64) {
            return Fail(name, "an object whose publicKey is 64 hex digits");
        }
        return true;
    }

    // Fails on a field no reader asked for: a misspelt setting would
    // otherwise be a silent default.
    bool NothingElse() {
        // Must run after the other reads, because the known names are collected as fields are
        // asked for. Called earlier, it would refuse valid settings.
        for (const auto& [name, value] : json.items()) {
            if (!known.contains(name)) {
                error = name + " is not a setting";
                return false;
            }
        }
        return true;
    }

private:
    static bool IsOrigin(std::string_view text) {
        std::string_view host;
        for (const std::string_view scheme : {"https://", "http://"})
            if (text.starts_with(scheme)) host = text.substr(scheme.size());
        // A leading colon would be a port without a host. Brackets and colons are let through for
        // IPv6 addresses and ports; a slash, a star or a capital letter is refused.
        return !host.empty() && host.front() != ':' &&
               std::all_of(host.begin(), host.end(), [](char c) {
                   return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                          c == '-' || c == ':' || c == '[' || c == ']';
               });
    }

    const Json* Find(const char* name) {
        // The name is recorded even when the field is absent, which does no harm: NothingElse
        // looks up the names in the file, not the other way round.
        known.insert(name);
        const auto found = json.find(name);
        return found == json.end() ? nullptr : &*found;
    }

    // Answers false in each case, so a reading method can return the call directly.
    bool Fail(const char* name, const std::string& expected) {
        error = std::string(name) + " must be " + expected;
        return false;
    }

    const Json& json;
    std::string& error;
    std::set<std::string, std::less<>> known;
};

}  // namespace

bool CloudSettings::Load(const std::filesystem::path& file, CloudSettings& settings,
                         std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the settings file " + file.string();
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Parse knows nothing of the file, so its name is put in front of the message here.
    if (!Parse(text.str(), settings, error)) {
        error = file.string() + ": " + error;
        return false;
    }
    return true;
}

bool CloudSettings::Parse(std::string_view json, CloudSettings& settings, std::string& error) {
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // either. The one test below therefore covers broken JSON as well as a list or a bare number.
    const Json object = Json::parse(json, nullptr, false);
    if (!object.is_object()) {
        error = "the settings are not a JSON object";
        return false;
    }
    // Starting from the caller's settings, not from fresh defaults, keeps whatever the file does
    // not mention, including the clock, which has no field in the file.
    CloudSettings read = settings;
    std::int64_t requestsPerMinute = read.requestsPerMinute;
    std::int64_t sessionSeconds = read.sessionLifetime.count();
    std::int64_t maxBody = static_cast<std::int64_t>(read.maxBodyBytes);
    std::int64_t maxValue = static_cast<std::int64_t>(read.maxValueBytes);
    // The file counts in days and the setting in hours: the default 720 hours becomes 30 here and
    // 720 again after reading.
    std::int64_t graceDays = read.deletionGracePeriod.count() / 24;
    std::string receiptKeyFile = read.receiptKeyFile.string();
    std::string operatorKeyFile = read.operatorKeyFile.string();
    std::string locationKeyFile = read.locationKeyFile.string();
    std::string geoipDirectory = read.geoipDirectory.string();
    std::string zoneInfoDirectory = read.zoneInfoDirectory.string();
    std::int64_t locationRequestsPerMinute = read.locationRequestsPerMinute;
    std::int64_t outboxSeconds = read.outboxInterval.count();
    std::int64_t outboxGiveUpDays = read.outboxGiveUpAfter.count() / 24;

    SettingsReader reader(object, error);
    // The chain stops at the first failure, so the error describes that field and is not
    // overwritten by a later one. A new setting needs its read placed before NothingElse, or the
    // file that uses it is refused.
    if (!reader.Positive("requestsPerMinute", requestsPerMinute) ||
        !reader.Positive("sessionLifetimeSeconds", sessionSeconds) ||
        !reader.Positive("maxBodyBytes", maxBody) || !reader.Positive("maxValueBytes", maxValue) ||
        !reader.Number("deletionGraceDays", 0, 3650, graceDays) ||
        !reader.Number("outboxIntervalSeconds", 1, 3600, outboxSeconds) ||
        !reader.Number("outboxGiveUpDays", 1, 3650, outboxGiveUpDays) ||
        !reader.Text("receiptKeyFile", receiptKeyFile) ||
        !reader.Text("operatorKeyFile", operatorKeyFile) ||
        !reader.Text("defaultCountryCode", read.defaultCountryCode) ||
        !reader.Text("locationKeyFile", locationKeyFile) ||
        !reader.Positive("locationRequestsPerMinute", locationRequestsPerMinute) ||
        !reader.Text("defaultTimeZone", read.defaultTimeZone) ||
        !reader.Text("geoipDirectory", geoipDirectory) ||
        !reader.Text("zoneInfoDirectory", zoneInfoDirectory) ||
        !reader.Text("packageName", read.packageName) ||
        !reader.Flag("sandboxPurchases", read.sandboxPurchases) ||
        !reader.Provider("facebook", read.facebook) || !reader.Provider("apple", read.apple) ||
        !reader.Origins("corsOrigins", read.corsOrigins) || !reader.NothingElse()) {
        return false;
    }
    // Tests the length, not the letters, and applies to the value in force, whether it came from
    // the file or from the caller.
    if (read.defaultCountryCode.size() != 2) {
        error = "defaultCountryCode must be a two-letter country code";
        return false;
    }
    read.requestsPerMinute = static_cast<int>(requestsPerMinute);
    read.sessionLifetime = std::chrono::seconds(sessionSeconds);
    read.maxBodyBytes = static_cast<std::size_t>(maxBody);
    read.maxValueBytes = static_cast<std::size_t>(maxValue);
    // The limit of 3650 days keeps this at 87600 hours at most. Zero is allowed for the grace
    // period, unlike the outbox times, which start at 1.
    read.deletionGracePeriod = std::chrono::hours(24 * graceDays);
    read.outboxInterval = std::chrono::seconds(outboxSeconds);
    read.outboxGiveUpAfter = std::chrono::hours(24 * outboxGiveUpDays);
    read.receiptKeyFile = receiptKeyFile;
    read.operatorKeyFile = operatorKeyFile;
    read.locationKeyFile = locationKeyFile;
    read.locationRequestsPerMinute = static_cast<int>(locationRequestsPerMinute);
    read.geoipDirectory = geoipDirectory;
    read.zoneInfoDirectory = zoneInfoDirectory;
    // Nothing can be refused after this point, so the caller gets the complete new settings or
    // keeps the old ones.
    settings = std::move(read);
    return true;
}

}  // namespace paigow::cloud
