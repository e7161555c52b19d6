#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cloud/CloudEndpoint.h"
#include "cloud/Instant.h"
#include "cloud/core/ErrorCode.h"
#include "cloud/crypto/Ed25519.h"
#include "engine/ScratchDirectory.h"

namespace paigow::cloud::test {

// The conformance suite of the service's calls, run unchanged on every
// endpoint: instantiate it with INSTANTIATE_TEST_SUITE_P(<Name>,
// CloudConformance, ::testing::Values(<EndpointFactory>), EndpointName).
//
// Every endpoint is started with SuiteSettings() (through the factory's
// makeWithSettings), so it trusts the suite's identity-provider keys and
// operator key file.
class CloudConformance : public ::testing::TestWithParam<EndpointFactory> {
public:
    enum class Provider { Facebook, Apple };

    struct Player {
        std::string playerId;
        std::string ticket;
        std::string deviceId;
    };

    void SetUp() override;

    // The settings file text the suite runs the service with, with any
    // fields of overrides replacing the suite's.
    std::string SuiteSettings(const nlohmann::json& overrides = nlohmann::json::object()) const;
    // A second endpoint with settings of its own; null when the factory
    // cannot take settings.
    std::unique_ptr<CloudEndpoint> EndpointWith(const nlohmann::json& overrides) const;
    bool HasSuiteSettings() const { return static_cast<bool>(GetParam().makeWithSettings); }

    CloudResponse Post(const std::string& path, const nlohmann::json& body,
                       const std::string& ticket = "");
    CloudResponse PostText(const std::string& path, const std::string& body,
                           const std::string& ticket = "");
    // The data of a call that must succeed.
    nlohmann::json Ok(const std::string& path, const nlohmann::json& body,
                      const std::string& ticket = "");
    OperatorConsole::Result Operate(const std::vector<std::string>& args);

    // A new player, logged in with a fresh device identifier.
    Player NewPlayer();
    Player LogInDevice(const std::string& deviceId);
    // A provider's token for the subject, valid for lifetime from the
    // service's now (negative: already expired).
    std::string Token(Provider provider, const std::string& subject,
                      std::chrono::seconds lifetime = std::chrono::hours(1)) const;
    std::string TokenFrom(const nlohmann::json& payload, const Ed25519::KeyPair& keys) const;
    Instant ServiceNow() const;
    nlohmann::json Payload(Provider provider, const std::string& subject,
                           std::chrono::seconds lifetime) const;
    static const Ed25519::KeyPair& KeysOf(Provider provider);
    static const Ed25519::KeyPair& ForgersKeys();
    static std::string UniqueId(const std::string& prefix);

    std::unique_ptr<CloudEndpoint> endpoint;
    testsupport::ScratchDirectory scratch;
    std::string operatorKey;
};

// How a failing case names its endpoint.
void PrintTo(const EndpointFactory& factory, std::ostream* out);
// The listing name of a parameter: the factory's name.
std::string EndpointName(const ::testing::TestParamInfo<EndpointFactory>& info);

// Expects the answer to be the error's envelope: status, name and number.
::testing::AssertionResult IsError(const CloudResponse& response, ErrorCode code);
// The parsed body; an empty object when it is not JSON.
nlohmann::json BodyOf(const CloudResponse& response);
// A wire time stamp read back.
Instant ParseIso(const std::string& text);

#define SKIP_WITHOUT_SUITE_SETTINGS()                                               \
    if (!HasSuiteSettings()) {                                                      \
        GTEST_SKIP() << "the endpoint cannot be started with the suite's settings"; \
    }

}  // namespace paigow::cloud::test
