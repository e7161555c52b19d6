/*
 * Sets up a cloud service for tests on a database in a scratch folder, with sign-in keys and a
 * clock under the test's control. Tokens are signed with the same derived keys whose public halves
 * the constructor gives to the service, and their expiry is read from the same clock the service
 * uses. The stepping helper at the end is separate from that clock: it runs frames against real
 * time.
 */
#include "save/PlayFabTestCloud.h"

#include <stdexcept>
#include <thread>

#include "cloud/CloudService.h"
#include "cloud/crypto/Ed25519.h"
#include "cloud/crypto/Encoding.h"
#include "engine/HeadlessDriver.h"
#include "engine/JsonValue.h"

namespace paigow::save::test {

namespace {

using namespace std::chrono_literals;

// 2026-03-01T12:00:00Z.
constexpr std::int64_t StartMilliseconds = 1'772'366'400'000;
constexpr const char* FacebookIssuer = "https://www.facebook.com";
constexpr const char* AppleIssuer = "https://appleid.apple.com";
constexpr const char* Audience = "paigow-test";

// The seed is the provider's letter repeated to the full seed length, so the same letter yields
// the same pair in the constructor and in Token, and 'f' and 'a' yield different ones.
cloud::Ed25519::KeyPair KeysOf(char provider) {
    return *cloud::Ed25519::FromSeed(std::string(cloud::Ed25519::SeedBytes, provider));
}

}  // namespace

PlayFabTestCloud::PlayFabTestCloud()
    : milliseconds(std::make_shared<std::atomic<std::int64_t>>(StartMilliseconds)) {
    cloud::CloudSettings settings;
    // High enough that a test's burst of calls does not run into the limit.
    settings.requestsPerMinute = 1'000'000;
    settings.facebook.issuer = FacebookIssuer;
    settings.facebook.audience = Audience;
    settings.facebook.publicKeyHex = cloud::Encoding::Hex(KeysOf('f').publicKey);
    settings.apple.issuer = AppleIssuer;
    settings.apple.audience = Audience;
    settings.apple.publicKeyHex = cloud::Encoding::Hex(KeysOf('a').publicKey);
    // The lambda holds its own share of the counter, so the service sees AdvanceTime at once and
    // the counter lives as long as either needs it.
    settings.now = [clock = milliseconds] {
        return std::chrono::system_clock::time_point(std::chrono::milliseconds(clock->load()));
    };
    std::string error;
    service =
        cloud::CloudService::Open("sqlite:" + (folder / "cloud.db").string(), settings, error);
    if (!service) throw std::runtime_error("the cloud service does not open: " + error);
}

// Defined here because the header only declares CloudService, and unique_ptr needs the whole type
// to delete it.
PlayFabTestCloud::~PlayFabTestCloud() = default;

std::string PlayFabTestCloud::FacebookToken(const std::string& subject) const {
    return Token('f', subject);
}

std::string PlayFabTestCloud::AppleToken(const std::string& subject) const {
    return Token('a', subject);
}

std::string PlayFabTestCloud::Token(char provider, const std::string& subject) const {
    // Shared by all instances in the process, so two tokens for the same subject still differ in
    // their id.
    static std::atomic<int> tokens{0};
    // One hour ahead in whole seconds: at the starting time, 1772366400 + 3600 = 1772370000.
    // Advancing the clock past that makes the token out of date.
    const std::int64_t expiry = milliseconds->load() / 1000 + 3600;
    engine::JsonValue payload;
    payload.Set("iss", provider == 'f' ? FacebookIssuer : AppleIssuer)
        .Set("aud", Audience)
        .Set("sub", subject)
        .Set("exp", expiry)
        .Set("jti", "token-" + std::to_string(++tokens));
    // The signature covers this JSON text itself, not its Base64Url form, so the text is dumped
    // once and used for both halves.
    const std::string text = payload.Dump();
    return cloud::Encoding::Base64Url(text) + "." +
           cloud::Encoding::Base64Url(cloud::Ed25519::Sign(text, KeysOf(provider)));
}

void PlayFabTestCloud::AdvanceTime(std::chrono::seconds by) {
    milliseconds->fetch_add(std::chrono::milliseconds(by).count());
}

std::string PlayFabTestCloud::SignedPurchase(const std::string& sessionTicket,
                                             const std::string& productId) {
    cloud::CloudRequest request;
    request.path = "/Client/SignSandboxPurchase";
    request.body = engine::JsonValue::MakeObject().Set("ProductId", productId).Dump();
    request.authorization = sessionTicket;
    request.peer = "in-process";
    const cloud::CloudResponse response = service->Handle(request);
    const auto body = engine::JsonValue::Parse(response.body);
    if (response.status != 200 || !body)
        throw std::runtime_error("no test purchase: " + response.body);
    return (*body)["data"].Dump();
}

bool StepUntil(engine::HeadlessDriver& driver, const std::function<bool()>& done) {
    // Real time, not the test clock: worker threads need actual time to answer, hence also the
    // short sleep before each frame.
    const auto giveUp = std::chrono::steady_clock::now() + 30s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(1ms);
        driver.Step();
    }
    driver.Step(3);
    return true;
}

}  // namespace paigow::save::test
