/*
 * Starts a service for each case and gives the cases short ways to call it. SetUp writes the
 * operator key file, then starts the endpoint with settings that point at that file and carry the
 * public halves of the suite's provider keys. Calls run from Ok through Post and PostText to the
 * endpoint, and BodyOf reads the answers without throwing on bad JSON. Tokens are built by Payload
 * and signed by TokenFrom with the matching private keys, which is why the service accepts them.
 * The key pairs and the counter behind UniqueId are shared by the whole process.
 */
#include "cloud/ConformanceSuite.h"

#include <sodium.h>

#include <atomic>
#include <cstdio>

#include "cloud/crypto/Encoding.h"
#include "cloud/crypto/KeyFile.h"

namespace paigow::cloud::test {

namespace {

constexpr const char* FacebookIssuer = "https://www.facebook.com";
constexpr const char* AppleIssuer = "https://appleid.apple.com";
constexpr const char* FacebookAudience = "paigow";
constexpr const char* AppleAudience = "com.paigow.game";

// The seed is one character repeated SeedBytes times, so a given letter yields the same pair on
// every run and different letters yield different pairs.
Ed25519::KeyPair KeysFromSeed(char fill) {
    // The suite signs before any service has started libsodium.
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    return *Ed25519::FromSeed(std::string(Ed25519::SeedBytes, fill));
}

}  // namespace

void CloudConformance::SetUp() {
    operatorKey = "operator-" + UniqueId("key");
    std::string error;
    // The file must exist before the endpoint starts, because the settings name it. It ends in a
    // newline, while operatorKey keeps the bare key that requests send.
    ASSERT_TRUE(KeyFile::Create(scratch / "operator.key", operatorKey + "\n", error)) << error;
    // Calling an empty makeWithSettings would throw, hence the check. An endpoint from plain
    // make() has not been given the suite's keys, so cases that rely on them must skip.
    endpoint =
        HasSuiteSettings() ? GetParam().makeWithSettings(SuiteSettings()) : GetParam().make();
    ASSERT_NE(endpoint, nullptr);
}

std::string CloudConformance::SuiteSettings(const nlohmann::json& overrides) const {
    nlohmann::json settings = {
        {"operatorKeyFile", (scratch / "operator.key").string()},
        {"facebook",
         {{"issuer", FacebookIssuer},
          {"audience", FacebookAudience},
          {"publicKey", Encoding::Hex(KeysOf(Provider::Facebook).publicKey)}}},
        {"apple",
         {{"issuer", AppleIssuer},
          {"audience", AppleAudience},
          {"publicKey", Encoding::Hex(KeysOf(Provider::Apple).publicKey)}}},
    };
    // The merge is shallow: an override for "apple" replaces that whole section. A case that
    // changes just the issuer must therefore repeat the audience and the public key.
    settings.update(overrides);
    return settings.dump();
}

std::unique_ptr<CloudEndpoint> CloudConformance::EndpointWith(
    const nlohmann::json& overrides) const {
    if (!HasSuiteSettings()) return nullptr;
    return GetParam().makeWithSettings(SuiteSettings(overrides));
}

CloudResponse CloudConformance::Post(const std::string& path, const nlohmann::json& body,
                                     const std::string& ticket) {
    return PostText(path, body.dump(), ticket);
}

CloudResponse CloudConformance::PostText(const std::string& path, const std::string& body,
                                         const std::string& ticket) {
    CloudRequest request;
    request.path = path;
    request.body = body;
    request.authorization = ticket;
    return endpoint->Call(request);
}

nlohmann::json CloudConformance::Ok(const std::string& path, const nlohmann::json& body,
                                    const std::string& ticket) {
    const CloudResponse response = Post(path, body, ticket);
    // These checks record a failure and carry on, since the ASSERT forms cannot be used in a
    // function that returns a value. Callers may then get an empty object.
    EXPECT_EQ(response.status, 200) << path << ": " << response.body;
    const nlohmann::json parsed = BodyOf(response);
    EXPECT_EQ(parsed.value("code", 0), 200) << response.body;
    EXPECT_EQ(parsed.value("status", ""), "OK") << response.body;
    return parsed.contains("data") ? parsed["data"] : nlohmann::json::object();
}

OperatorConsole::Result CloudConformance::Operate(const std::vector<std::string>& args) {
    return endpoint->Operate(args);
}

CloudConformance::Player CloudConformance::NewPlayer() {
    return LogInDevice(UniqueId("device"));
}

CloudConformance::Player CloudConformance::LogInDevice(const std::string& deviceId) {
    const nlohmann::json data = Ok(
        "/Client/LoginWithAndroidDeviceID",
        {{"AndroidDeviceId", deviceId}, {"AndroidDevice", "Test Phone"}, {"CreateAccount", true}});
    return Player{data.value("PlayFabId", ""), data.value("SessionTicket", ""), deviceId};
}

// Asks the service instead of reading the local clock, because AdvanceTime may have moved the
// service away from it. Token expiries are built on this.
Instant CloudConformance::ServiceNow() const {
    CloudRequest request;
    request.path = "/Client/GetTime";
    request.body = "{}";
    const nlohmann::json body = BodyOf(endpoint->Call(request));
    return ParseIso(body["data"].value("Time", ""));
}

nlohmann::json CloudConformance::Payload(Provider provider, const std::string& subject,
                                         std::chrono::seconds lifetime) const {
    // The expiry is in whole seconds, rounded down: a service time of 10.25 s plus an hour gives
    // 3610. A negative lifetime puts it in the past.
    const auto expiry =
        std::chrono::floor<std::chrono::seconds>(ServiceNow() + lifetime).time_since_epoch();
    const bool facebook = provider == Provider::Facebook;
    // Each token its own id: the service takes a token once only.
    return {{"iss", facebook ? FacebookIssuer : AppleIssuer},
            {"aud", facebook ? FacebookAudience : AppleAudience},
            {"sub", subject},
            {"exp", expiry.count()},
            {"jti", UniqueId("token")}};
}

std::string CloudConformance::Token(Provider provider, const std::string& subject,
                                    std::chrono::seconds lifetime) const {
    return TokenFrom(Payload(provider, subject, lifetime), KeysOf(provider));
}

std::string CloudConformance::TokenFrom(const nlohmann::json& payload,
                                        const Ed25519::KeyPair& keys) const {
    // The signature covers exactly the text that is encoded, so dump once and use it for both. The
    // token is the payload, a dot and the signature, with no header part. Passing ForgersKeys here
    // gives a well-formed token with a signature the provider's key does not verify.
    const std::string text = payload.dump();
    return Encoding::Base64Url(text) + "." + Encoding::Base64Url(Ed25519::Sign(text, keys));
}

const Ed25519::KeyPair& CloudConformance::KeysOf(Provider provider) {
    // Built on first use and kept until the process ends, so the returned reference stays valid
    // across cases.
    static const Ed25519::KeyPair facebook = KeysFromSeed('f');
    static const Ed25519::KeyPair apple = KeysFromSeed('a');
    return provider == Provider::Facebook ? facebook : apple;
}

const Ed25519::KeyPair& CloudConformance::ForgersKeys() {
    static const Ed25519::KeyPair forger = KeysFromSeed('x');
    return forger;
}

// The first call gives "device-1", the next "key-2": one counter serves every prefix, so no number
// comes twice in a run. A new process starts again at 1.
std::string CloudConformance::UniqueId(const std::string& prefix) {
    static std::atomic<int> next{0};
    return prefix + "-" + std::to_string(++next);
}

// googletest finds this by its name and the argument's namespace. Without it, failures would show
// the factory as raw bytes.
void PrintTo(const EndpointFactory& factory, std::ostream* out) {
    *out << factory.name;
}

std::string EndpointName(const ::testing::TestParamInfo<EndpointFactory>& info) {
    return info.param.name;
}

::testing::AssertionResult IsError(const CloudResponse& response, ErrorCode code) {
    const ErrorDescription& expected = Describe(code);
    const nlohmann::json body = BodyOf(response);
    // The HTTP status must agree with the code inside the body. The defaults 0 and "" make a
    // missing field count as a mismatch.
    if (response.status == expected.httpStatus && body.value("code", 0) == expected.httpStatus &&
        body.value("error", "") == expected.name && body.value("errorCode", 0) == expected.number &&
        body.contains("errorMessage") && body.contains("status")) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "expected " << expected.name << " (" << expected.number << ", HTTP "
           << expected.httpStatus << "), got HTTP " << response.status << ": " << response.body;
}

nlohmann::json BodyOf(const CloudResponse& response) {
    // With exceptions off, bad text parses to a discarded value, which is not an object and so
    // becomes an empty one, as arrays and plain numbers do.
    nlohmann::json body = nlohmann::json::parse(response.body, nullptr, false);
    return body.is_object() ? body : nlohmann::json::object();
}

Instant ParseIso(const std::string& text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    // Seven fields must be converted, milliseconds included. Otherwise a failure is recorded and a
    // default Instant returned.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3dZ", &year, &month, &day, &hour,
                    &minute, &second, &millisecond) != 7) {
        ADD_FAILURE() << "not a time stamp: " << text;
        return Instant{};
    }
    using namespace std::chrono;
    const sys_days date = std::chrono::year(year) / month / day;
    // The clock fields are added to midnight of the date: 01:02:03.004 becomes 3723.004 seconds
    // after it.
    return Instant(date) + hours(hour) + minutes(minute) + seconds(second) +
           milliseconds(millisecond);
}

}  // namespace paigow::cloud::test
