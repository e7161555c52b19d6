#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cloud/SignInEndpoint.h"
#include "cloud/SignInTestClient.h"
#include "engine/ScratchDirectory.h"

namespace paigow::cloud::test {

// A service hosting both identity providers, with a client secret for
// revoking Apple's tokens, reached in-process or over HTTP (the parameter).
class SignInFixture : public ::testing::TestWithParam<SignInEndpoint::Way> {
public:
    struct Provider {
        const char* name;
        SignInTestClient::Provider signIn;
        const char* login;
        const char* link;
        const char* field;
    };

    static const Provider& Facebook();
    static const Provider& Apple();
    static constexpr const char* AppleSecret = "apple-client-secret-for-tests";

    void SetUp() override;

    // The service's settings file text, with any fields of overrides added.
    std::string Settings(const nlohmann::json& overrides = nlohmann::json::object()) const;
    SignInTestClient Client(const Provider& provider) { return {*endpoint, provider.signIn}; }
    // A new player's identity token, registered under a fresh name.
    std::string NewToken(const Provider& provider);
    CloudResponse LogIn(const Provider& provider, const std::string& token);
    CloudResponse Link(const Provider& provider, const std::string& token,
                       const std::string& ticket);
    // A new device player's session ticket.
    std::string NewDeviceTicket();
    // A form POSTed to a page as it stands.
    SidePage::Answer PostForm(const std::string& path, const std::string& form);

    testsupport::ScratchDirectory scratch;
    std::unique_ptr<SignInEndpoint> endpoint;
};

std::string WayName(const ::testing::TestParamInfo<SignInEndpoint::Way>& info);
// How a failing case names the way it reached the service.
void PrintTo(SignInEndpoint::Way way, std::ostream* out);

}  // namespace paigow::cloud::test
