/*
 * Runs a CloudService inside the test and gives it a clock that the test moves. The constructor
 * makes the clock, parses the settings, ties their time source to that clock and opens the service
 * on the scratch database. Calls then go straight to the service, and AdvanceTime changes the time
 * it reads from then on.
 */
#include "cloud/InProcessEndpoint.h"

#include <stdexcept>

#include "cloud/OperatorCommandLine.h"

namespace paigow::cloud::test {

namespace {

// 2026-03-01T12:00:00Z: any fixed moment does; tests read the service's
// time rather than assume it.
constexpr std::int64_t StartMilliseconds = 1'772'366'400'000;

}  // namespace

// The time source keeps its own share of the clock, so the clock lives as long as any copy of the
// settings does. Settings that do not parse throw, since a test cannot go on without them.
CloudSettings InProcessEndpoint::SettingsFrom(const std::string& settingsJson,
                                              std::shared_ptr<std::atomic<std::int64_t>> clock) {
    CloudSettings settings;
    std::string error;
    if (!CloudSettings::Parse(settingsJson, settings, error)) {
        throw std::invalid_argument("test settings: " + error);
    }
    settings.now = [clock] {
        return std::chrono::system_clock::time_point(std::chrono::milliseconds(clock->load()));
    };
    return settings;
}

// The clock is made in the initialiser list because the service opened in the body is given
// settings that read it.
InProcessEndpoint::InProcessEndpoint(const std::string& settingsJson)
    : millisecondsNow(std::make_shared<std::atomic<std::int64_t>>(StartMilliseconds)) {
    std::string error;
    service = CloudService::Open("sqlite:" + DatabaseFile().string(),
                                 SettingsFrom(settingsJson, millisecondsNow), error);
    if (!service) throw std::runtime_error("the service does not open: " + error);
}

CloudResponse InProcessEndpoint::Call(const CloudRequest& request) {
    // Works on a copy, as the request is const. A peer that the test has set is kept; only an
    // empty one is filled in.
    CloudRequest inProcess = request;
    if (inProcess.peer.empty()) inProcess.peer = "in-process";
    return service->Handle(inProcess);
}

OperatorConsole::Result InProcessEndpoint::Operate(const std::vector<std::string>& args) {
    return OperatorCommandLine::Run(service->Operator(), args);
}

void InProcessEndpoint::AdvanceTime(std::chrono::seconds by) {
    // The clock counts milliseconds, so advancing by 5 seconds adds 5000.
    millisecondsNow->fetch_add(std::chrono::milliseconds(by).count());
}

EndpointFactory InProcessEndpoint::Factory() {
    EndpointFactory factory;
    factory.name = "InProcess";
    // Each call makes a new endpoint with its own folder, clock and database, so tests share no
    // state.
    factory.make = [] { return std::make_unique<InProcessEndpoint>(); };
    factory.makeWithSettings = [](const std::string& settingsJson) {
        return std::make_unique<InProcessEndpoint>(settingsJson);
    };
    factory.fuzzedBodiesPerCall = 500;
    return factory;
}

}  // namespace paigow::cloud::test
