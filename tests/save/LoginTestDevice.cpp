/*
 * Builds the world the login tests run in: a real cloud service on a scratch database with a
 * movable clock, and headless installs of the game that reach it through a transport the test can
 * cut off. A service must exist before its devices, since each device's transport is bound to it.
 * Start loads the first scene and begins the login, and Await then alternates frames with short
 * sleeps so that answers can come in. Tests read the outcome from the counters, the error list,
 * the log and the client's session.
 */
#include "save/LoginTestDevice.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "cloud/CloudService.h"
#include "cloud/CloudSettings.h"
#include "cloud/crypto/Ed25519.h"
#include "cloud/crypto/Encoding.h"
#include "engine/App.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "platform/InProcessCloudTransport.h"
#include "save/KelNetwork.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayFabDataSync.h"

namespace paigow::save::test {

namespace {

constexpr std::int64_t StartMilliseconds = 1'772'366'400'000;
constexpr const char* FacebookIssuer = "https://www.facebook.com";
constexpr const char* FacebookAudience = "paigow";

// Made on first use and then kept. The fixed seed gives the same pair each time, so the key the
// service is told to trust matches the one FacebookToken signs with.
const cloud::Ed25519::KeyPair& FacebookKeys() {
    static const cloud::Ed25519::KeyPair keys =
        *cloud::Ed25519::FromSeed(std::string(cloud::Ed25519::SeedBytes, 'f'));
    return keys;
}

}  // namespace

void SwitchableTransport::Send(Call call, Done done) {
    // Recorded before the check of the switch, so Sent also counts calls that were attempted while
    // the transport was off.
    sentPaths.push_back(call.path);
    if (!on) {
        // Posted instead of called here, so the caller's handler does not run inside its own Send.
        app.Post([done] { done({false, 0, "", "unreachable"}); });
        return;
    }
    // Copied out first, because the call is moved into the inner transport while the answer
    // handler still needs its path.
    const std::string path = call.path;
    inner->Send(std::move(call), [this, path, done](Answer answer) {
        // The switch falls before the answer is passed on, so a call that the handler itself makes
        // in response already finds the service unreachable.
        if (!switchOffAfterAnswerTo.empty() && path == switchOffAfterAnswerTo) on = false;
        done(std::move(answer));
    });
}

int SwitchableTransport::Sent(const std::string& path) const {
    return static_cast<int>(std::count(sentPaths.begin(), sentPaths.end(), path));
}

LoginTestService::LoginTestService()
    : millisecondsNow(std::make_shared<std::atomic<std::int64_t>>(StartMilliseconds)) {
    cloud::CloudSettings settings;
    std::string error;
    // Opening the service starts the signing library the keys need.
    service =
        cloud::CloudService::Open("sqlite:" + (folder / "cloud.sqlite").string(), settings, error);
    if (!service) throw std::runtime_error("the service does not open: " + error);
    settings.facebook.issuer = FacebookIssuer;
    settings.facebook.audience = FacebookAudience;
    settings.facebook.publicKeyHex = cloud::Encoding::Hex(FacebookKeys().publicKey);
    // The lambda holds its own share of the clock and does not depend on this object. The value is
    // atomic, so the service may read it while a test moves it.
    auto clock = millisecondsNow;
    settings.now = [clock] {
        return std::chrono::system_clock::time_point(std::chrono::milliseconds(clock->load()));
    };
    // The first instance is closed before the same database file is opened again, this time with
    // the trusted key and the clock in its settings.
    service.reset();
    service =
        cloud::CloudService::Open("sqlite:" + (folder / "cloud.sqlite").string(), settings, error);
    if (!service) throw std::runtime_error("the service does not open: " + error);
}

LoginTestService::~LoginTestService() = default;

void LoginTestService::AdvanceTime(std::chrono::seconds by) {
    millisecondsNow->fetch_add(std::chrono::milliseconds(by).count());
}

// The token is the encoded payload, a dot and the encoded signature over the unencoded payload. At
// the starting clock the expiry is 1772366400 + 3600 = 1772370000 seconds. The counter in jti
// keeps two tokens for one subject different even at the same instant. The subject goes into the
// JSON unescaped, so it must contain no quotes or backslashes.
std::string LoginTestService::FacebookToken(const std::string& subject) {
    const std::int64_t expiry = millisecondsNow->load() / 1000 + 3600;
    const std::string payload = std::string("{\"iss\":\"") + FacebookIssuer + "\",\"aud\":\"" +
                                FacebookAudience + "\",\"sub\":\"" + subject +
                                "\",\"exp\":" + std::to_string(expiry) + ",\"jti\":\"token-" +
                                std::to_string(++tokens) + "\"}";
    return cloud::Encoding::Base64Url(payload) + "." +
           cloud::Encoding::Base64Url(cloud::Ed25519::Sign(payload, FacebookKeys()));
}

LoginTestDevice::LoginTestDevice(LoginTestService& service) {
    engine::Context& context = Context();
    auto inner = std::make_unique<platform::InProcessCloudTransport>(
        *context.Find<engine::MainThreadQueue>(), service.Service());
    auto switchable = std::make_unique<SwitchableTransport>(std::move(inner), driver.GetApp());
    // Taken before ownership moves to the context; the pointer is valid for as long as the context
    // keeps the transport.
    transport = switchable.get();
    context.Provide<CloudTransport>(std::move(switchable));
    PlayFabDataSync::ProvideTo(context);
    driver.RegisterScene(StartScene, [](engine::Scene& scene) {
        scene.CreateRoot("KelNetwork").AddBehaviour<KelNetwork>();
        scene.CreateRoot("LoginHandler").AddBehaviour<LoginHandler>();
    });
    driver.RegisterScene("Lobby", [](engine::Scene& scene) { scene.CreateRoot("LobbyCanvas"); });
    driver.RegisterScene("Game", [](engine::Scene& scene) { scene.CreateRoot("GameCanvas"); });
}

// The handler comes into being with the start scene, so asking for it before Start has loaded that
// scene throws.
LoginHandler& LoginTestDevice::Handler() {
    LoginHandler* handler = Context().Shared<LoginHandler>().instance;
    if (handler == nullptr) throw std::logic_error("no login handler yet");
    return *handler;
}

void LoginTestDevice::Start() {
    driver.LoadScene(StartScene);
    // Both subscriptions come before DoLogin, so that even a login that ends at once is counted.
    Handler().LoginComplete.Subscribe([this] { ++loginCompletes; });
    Handler().OnError.Subscribe(
        [this](const PlayFabError& error) { errors.push_back(error.Error); });
    Handler().DoLogin();
}

// The condition is tested before the first step, so one that already holds costs no frame. With
// 3000 sleeps of at least a millisecond the wait lasts three seconds or more, and the last frame's
// effect is still tested after the loop.
bool LoginTestDevice::Await(const std::function<bool()>& condition) {
    for (int frame = 0; frame < 3000; ++frame) {
        if (condition()) return true;
        driver.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

bool LoginTestDevice::LoggedIn() {
    return Context().Service<PlayFabClientAPI>().IsClientLoggedIn();
}

std::string LoginTestDevice::PlayFabId() {
    return Context().Service<PlayFabClientAPI>().LoggedInPlayFabId();
}

// Counts matching lines, so a line that contains the fragment twice counts once.
int LoginTestDevice::LogCount(const std::string& fragment) const {
    const auto& lines = driver.LogLines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const auto& line) {
        return line.text.find(fragment) != std::string::npos;
    }));
}

}  // namespace paigow::save::test
