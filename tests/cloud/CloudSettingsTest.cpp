/*
 * Turns settings text into a CloudSettings and checks both outcomes. One case writes a file, loads
 * it with Load and reads the fields back. The other hands bad texts to Parse and a missing path to
 * Load, and expects false plus an error that names the culprit. Both functions fill objects the
 * caller owns, so the loop declares a new pair for each text.
 */
#include <gtest/gtest.h>

#include "cloud/CloudSettings.h"
#include "engine/ScratchDirectory.h"

namespace paigow::cloud {
namespace {

TEST(CloudSettingsFile, SetsTheFieldsItNames) {
    testsupport::ScratchDirectory scratch;
    testsupport::WriteBytes(scratch / "settings.json", R"({
        "requestsPerMinute": 120, "sessionLifetimeSeconds": 3600, "maxBodyBytes": 1000,
        "maxValueBytes": 500, "receiptKeyFile": "/keys/receipt", "operatorKeyFile": "/keys/op",
        "defaultCountryCode": "DE", "packageName": "com.example.game", "sandboxPurchases": false,
        "deletionGraceDays": 7,
        "apple": {"issuer": "https://apple.example", "audience": "game",
                  "publicKey": "0000000000000000000000000000000000000000000000000000000000000000"}})");
    CloudSettings settings;
    std::string error;
    ASSERT_TRUE(CloudSettings::Load(scratch / "settings.json", settings, error)) << error;
    EXPECT_EQ(settings.requestsPerMinute, 120);
    // Durations compare across units: 3600 seconds in the file equal one hour, and further down 7
    // days equal 168 hours.
    EXPECT_EQ(settings.sessionLifetime, std::chrono::hours(1));
    EXPECT_EQ(settings.maxBodyBytes, 1000u);
    EXPECT_EQ(settings.maxValueBytes, 500u);
    EXPECT_EQ(settings.receiptKeyFile, "/keys/receipt");
    EXPECT_EQ(settings.operatorKeyFile, "/keys/op");
    EXPECT_EQ(settings.defaultCountryCode, "DE");
    EXPECT_EQ(settings.packageName, "com.example.game");
    EXPECT_FALSE(settings.sandboxPurchases);
    EXPECT_EQ(settings.deletionGracePeriod, std::chrono::hours(24 * 7));
    EXPECT_EQ(settings.apple.issuer, "https://apple.example");
    // An Ed25519 public key is 32 bytes, so its hex form has 64 digits.
    EXPECT_EQ(settings.apple.publicKeyHex.size(), 64u);
    EXPECT_EQ(settings.facebook.issuer, "https://www.facebook.com");  // untouched
}

TEST(CloudSettingsFile, RefusesAFieldOfTheWrongKindByName) {
    // Each pair holds a text and the words its error must contain. Nested fields are reported with
    // their section, as in "apple.issuer". Misspelt names are refused too, not skipped: the 5 in
    // "requestPerMinute" would be a fine value, so the name alone is at fault.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"requestsPerMinute": "600"})", "requestsPerMinute"},
        {R"({"requestsPerMinute": 0})", "requestsPerMinute"},
        {R"({"maxBodyBytes": 1.5})", "maxBodyBytes"},
        {R"({"sessionLifetimeSeconds": -1})", "sessionLifetimeSeconds"},
        {R"({"sandboxPurchases": 1})", "sandboxPurchases"},
        {R"({"operatorKeyFile": ["a"]})", "operatorKeyFile"},
        {R"({"defaultCountryCode": "USA"})", "defaultCountryCode"},
        {R"({"facebook": {"publicKey": "abc"}})", "facebook"},
        {R"({"apple": {"issuer": 5}})", "apple.issuer"},
        {R"({"apple": {"audiense": "x"}})", "apple.audiense"},
        {R"({"requestPerMinute": 5})", "requestPerMinute"},
        {R"([1, 2])", "JSON object"},
        {R"({"requestsPerMinute": )", "JSON object"},
    };
    for (const auto& [text, named] : cases) {
        CloudSettings settings;
        std::string error;
        EXPECT_FALSE(CloudSettings::Parse(text, settings, error)) << text;
        EXPECT_NE(error.find(named), std::string::npos) << text << ": " << error;
        // A refused text must leave this field at its default, even when the text tried to set it
        // to "600" or 0.
        EXPECT_EQ(settings.requestsPerMinute, CloudSettings{}.requestsPerMinute) << text;
    }
    CloudSettings settings;
    std::string error;
    EXPECT_FALSE(CloudSettings::Load("/nonexistent/settings.json", settings, error));
    EXPECT_NE(error.find("/nonexistent/settings.json"), std::string::npos);
}

}  // namespace
}  // namespace paigow::cloud
