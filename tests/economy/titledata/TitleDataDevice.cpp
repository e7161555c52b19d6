/*
 * Builds a device that runs the game's login and title data code against a real cloud service in
 * the same process, while a test can replace the answer to chosen calls. The constructor opens the
 * service, wraps its transport in the scripted one and gives that to the context; from then on
 * each call through the transport looks for a script by its path. Answers come back while frames
 * are stepped, so logging in and buying wait through StepUntil and throw if nothing comes.
 */
#include "economy/titledata/TitleDataDevice.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "cloud/CloudRequest.h"
#include "cloud/CloudResponse.h"
#include "cloud/CloudSettings.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "platform/InProcessCloudTransport.h"
#include "save/KelNetwork.h"
#include "save/LoginHandler.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayFabDataSync.h"
#include "save/PlayFabLogin.h"

namespace paigow::economy::titledata_test {

void ScriptedTransport::Send(Call call, Done done) {
    // Noted before the script is chosen, so a call that is never answered still counts as sent. It
    // must also precede the move of call further down.
    sentPaths.push_back(call.path);
    const auto scripted = scripts.find(call.path);
    // A path without a script gets a default Script, whose kind is Real.
    const Script script = scripted == scripts.end() ? Script{} : scripted->second;
    switch (script.kind) {
        case Kind::Real:
            inner->Send(std::move(call), [this, done](Answer answer) {
                ++realAnswers;
                done(std::move(answer));
            });
            return;
        case Kind::Answer:
            // Posted rather than called here, so the caller gets its answer from a later frame and
            // never from inside Send. The body is copied, so the test may change the script
            // meanwhile.
            app.Post([done, body = script.body] { done({true, 200, body, ""}); });
            return;
        case Kind::Unreachable:
            app.Post([done] { done({false, 0, "", "unreachable"}); });
            return;
        // Drops done without calling it, which leaves the caller to its own deadline.
        case Kind::Never:
            return;
    }
}

int ScriptedTransport::Sent(const std::string& path) const {
    return static_cast<int>(std::count(sentPaths.begin(), sentPaths.end(), path));
}

std::string SuccessBody(engine::JsonValue data) {
    engine::JsonValue envelope;
    envelope.Set("code", 200).Set("status", "OK").Set("data", std::move(data));
    return envelope.Dump();
}

std::string TitleDataBody(const std::map<std::string, std::string>& entries) {
    // Made an object from the start, so that an empty map still yields an object under "Data".
    engine::JsonValue data = engine::JsonValue::MakeObject();
    // Values go out as strings even when they look like numbers: "-100" stays text and is left for
    // the game to parse.
    for (const auto& [key, value] : entries) data.Set(key, value);
    return SuccessBody(engine::JsonValue().Set("Data", std::move(data)));
}

std::string SegmentBody(engine::JsonValue result) {
    engine::JsonValue data;
    data.Set("FunctionName", "GetPurchaseSegment")
        .Set("FunctionResult", std::move(result))
        .Set("ExecutionTimeMilliseconds", 1);
    return SuccessBody(std::move(data));
}

// The members are declared so that destruction takes the driver first, then the service its
// transport refers to, and the folder with the database last.
TitleDataDevice::TitleDataDevice() {
    cloud::CloudSettings settings;
    settings.requestsPerMinute = 1'000'000;
    std::string error;
    service =
        cloud::CloudService::Open("sqlite:" + (scratch / "cloud.db").string(), settings, error);
    if (!service) throw std::runtime_error("the cloud service does not open: " + error);
    engine::Context& context = Context();
    auto real = std::make_unique<platform::InProcessCloudTransport>(
        *context.Find<engine::MainThreadQueue>(), *service);
    auto scripted = std::make_unique<ScriptedTransport>(std::move(real), driver.GetApp());
    // Kept before ownership passes to the context; the pointer is good only as long as the context
    // holds this transport.
    transport = scripted.get();
    context.Provide<save::CloudTransport>(std::move(scripted));
    save::PlayFabDataSync::ProvideTo(context);
    // Only registers the scene. Its behaviours come into being when a test loads it.
    driver.RegisterScene(StartScene, [](engine::Scene& scene) {
        scene.CreateRoot("KelNetwork").AddBehaviour<save::KelNetwork>();
        scene.CreateRoot("LoginHandler").AddBehaviour<save::LoginHandler>();
    });
}

void TitleDataDevice::SetTitleData(const std::string& key, const std::string& value,
                                   bool internal) {
    const auto set = service->Operator().SetTitleData(key, value, internal);
    // Throws, so that a refused entry ends the test in its set-up rather than in a puzzling
    // comparison later.
    if (!set.ok) throw std::runtime_error("title data refused: " + set.text);
}

save::LoginResult TitleDataDevice::LogIn() {
    std::optional<save::LoginResult> login;
    Context().Service<save::PlayFabLogin>().LoginWithDeviceID(
        [&login](const save::LoginResult& result) { login = result; },
        [](const save::PlayFabError& failed) {
            // Thrown inside a stepped frame, from where it passes through StepUntil to whoever
            // called LogIn.
            throw std::runtime_error("login: " + failed.Report());
        });
    if (!StepUntil([&login] { return login.has_value(); }))
        throw std::runtime_error("the login was never answered");
    return *login;
}

void TitleDataDevice::BuyPack1(const save::LoginResult& session) {
    cloud::CloudRequest request;
    request.path = "/Client/SignSandboxPurchase";
    request.body = engine::JsonValue::MakeObject().Set("ProductId", "pack1").Dump();
    request.authorization = session.SessionTicket;
    request.peer = "in-process";
    // Signing goes straight to the service, past the transport, so it does not appear in
    // sentPaths. The validation below takes the game's own route.
    const cloud::CloudResponse signedPurchase = service->Handle(request);
    const auto body = engine::JsonValue::Parse(signedPurchase.body);
    if (signedPurchase.status != 200 || !body)
        throw std::runtime_error("no test purchase: " + signedPurchase.body);
    const engine::JsonValue& receipt = (*body)["data"];
    bool validated = false;
    Context().Service<save::PlayFabClientAPI>().ValidateGooglePlayPurchase(
        "USD", Pack1Cents, receipt["ReceiptJson"].AsString(), receipt["Signature"].AsString(),
        [&validated](const save::EmptyResult&) { validated = true; },
        [](const save::PlayFabError& failed) {
            throw std::runtime_error("validation: " + failed.Report());
        });
    if (!StepUntil([&validated] { return validated; }))
        throw std::runtime_error("the validation was never answered");
}

bool TitleDataDevice::StepUntil(const std::function<bool()>& condition) {
    return driver.StepUntilAnswered(condition);
}

int TitleDataDevice::LogCount(const std::string& fragment) const {
    const auto& lines = driver.LogLines();
    // Counts lines, not occurrences: a line that holds the fragment twice adds one.
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const auto& line) {
        return line.text.find(fragment) != std::string::npos;
    }));
}

}  // namespace paigow::economy::titledata_test
