#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cloud/CloudService.h"
#include "engine/HeadlessDriver.h"
#include "engine/JsonValue.h"
#include "engine/ScratchDirectory.h"
#include "save/CloudTransport.h"
#include "save/PlayFabResults.h"

namespace paigow::economy::titledata_test {

// The game's in-process transport to the real service, except for the calls
// the test scripts: those are answered with the test's envelope, as an
// unreachable service, or never (a server that hangs).
class ScriptedTransport final : public save::CloudTransport {
public:
    enum class Kind { Real, Answer, Unreachable, Never };
    struct Script {
        Kind kind = Kind::Real;
        std::string body;
    };

    ScriptedTransport(std::unique_ptr<save::CloudTransport> real, engine::App& running)
        : inner(std::move(real)), app(running) {}

    void Send(Call call, Done done) override;
    bool Reachable() const override { return true; }

    // By path, such as "/Client/GetTitleData".
    std::map<std::string, Script> scripts;
    std::vector<std::string> sentPaths;
    // Answers the real service has given so far.
    int realAnswers = 0;
    int Sent(const std::string& path) const;

private:
    std::unique_ptr<save::CloudTransport> inner;
    engine::App& app;
};

// A success envelope around data.
std::string SuccessBody(engine::JsonValue data);
// A GetTitleData answer holding exactly these entries.
std::string TitleDataBody(const std::map<std::string, std::string>& entries);
// A "GetPurchaseSegment" answer whose function result is result.
std::string SegmentBody(engine::JsonValue result);

// One install of the game on a cloud service of its own in a scratch folder.
class TitleDataDevice {
public:
    static constexpr const char* StartScene = "Startscene";
    // What the test store charges for "pack1", in US cents.
    static constexpr int Pack1Cents = 199;

    TitleDataDevice();

    engine::Context& Context() { return driver.GetContext(); }
    cloud::CloudService& Service() { return *service; }
    void SetTitleData(const std::string& key, const std::string& value, bool internal = false);
    // Logs this device in with its device id, as the login does, keeping
    // the player's id.
    save::LoginResult LogIn();
    // Buys "pack1" in the test store and has the receipt validated.
    void BuyPack1(const save::LoginResult& session);

    // Steps frames, giving the service's worker time, until condition holds;
    // false after ten seconds of waiting.
    bool StepUntil(const std::function<bool()>& condition);
    int LogCount(const std::string& fragment) const;

    testsupport::ScratchDirectory scratch;
    std::unique_ptr<cloud::CloudService> service;
    engine::HeadlessDriver driver;
    ScriptedTransport* transport = nullptr;
};

}  // namespace paigow::economy::titledata_test
