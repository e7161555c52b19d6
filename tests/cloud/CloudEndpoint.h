#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cloud/CloudRequest.h"
#include "cloud/CloudResponse.h"
#include "cloud/OperatorConsole.h"

namespace paigow::cloud::test {

// A running cloud service as a test reaches it: in the same process, or over
// HTTP to a paigow-cloud server on loopback. Every endpoint starts on a fresh
// database of its own. The conformance suite runs against each of them.
class CloudEndpoint {
public:
    virtual ~CloudEndpoint() = default;

    // One call, answered as the wire answers it.
    virtual CloudResponse Call(const CloudRequest& request) = 0;
    // An operator command, as `paigow-cloud --database DB <args...>` runs it
    // (for instance {"gift", playerId, "5000"}).
    virtual OperatorConsole::Result Operate(const std::vector<std::string>& args) = 0;
    // Whether the test can move the service's clock (in-process only).
    virtual bool ControlsTime() const { return false; }
    virtual void AdvanceTime(std::chrono::seconds) {}
};

// How the suite makes an endpoint, with a name for the test listing.
struct EndpointFactory {
    std::string name;
    std::function<std::unique_ptr<CloudEndpoint>()> make;
    // An endpoint whose service runs with these settings, given as the JSON
    // text of a --settings file. The suite starts every endpoint this way
    // when it can (it trusts its own identity-provider keys and operator
    // key file through them); cases that need settings of their own are
    // skipped on a factory without it.
    std::function<std::unique_ptr<CloudEndpoint>(const std::string& settingsJson)>
        makeWithSettings;
    // How many mangled bodies the suite sends to each call: many where a
    // call costs microseconds, fewer where each is a round trip.
    int fuzzedBodiesPerCall = 100;
};

}  // namespace paigow::cloud::test
