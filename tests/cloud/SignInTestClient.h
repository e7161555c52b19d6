#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cloud/SignInEndpoint.h"

namespace paigow::cloud::test {

// A desktop app signing a player in with a hosted provider, as the game
// will: it makes a PKCE secret and a state of its own, sends the player's
// browser to the sign-in page with a loopback redirect address, takes the
// code the browser brings back there only when the state is its own, and
// trades the code and the secret for an identity token. The browser's part
// (the page and its form) is played by the test.
class SignInTestClient {
public:
    struct Provider {
        std::string authorizePath;
        std::string tokenPath;
        std::string clientId;
    };

    static constexpr std::string_view RedirectUri = "http://127.0.0.1:53682/signed-in";

    SignInTestClient(SignInEndpoint& endpoint, Provider provider);

    // The sign-in page's address (path and query), as the app opens it.
    std::string AuthorizeTarget() const;
    // The browser: the page, and the form sent back with the player's
    // choice ("signin" or "register").
    SidePage::Answer OpenPage();
    SidePage::Answer SubmitForm(std::string_view action, std::string_view name,
                                std::string_view password);
    // The app at its redirect address: the code, when the browser was sent
    // to this address with this app's state; none otherwise, with the
    // reason in Refusal().
    std::optional<std::string> Receive(const SidePage::Answer& redirect);
    // The code exchange, with this app's secret unless another is given.
    SidePage::Answer Exchange(const std::string& code,
                              std::optional<std::string> verifier = std::nullopt,
                              std::string redirectUri = std::string(RedirectUri));
    // The whole sign-in: the identity token, or none.
    std::optional<std::string> SignIn(std::string_view action, std::string_view name,
                                      std::string_view password);

    // The app's next requests reach another server on the same database.
    void MoveTo(SignInEndpoint& other) { endpoint = &other; }

    const std::string& State() const { return state; }
    const std::string& Refusal() const { return refusal; }

private:
    SidePage::Answer PostForm(const std::string& path, const std::string& form);

    SignInEndpoint* endpoint;
    Provider provider;
    std::string verifier;
    std::string state;
    std::string refusal;
};

// A header of an answer; empty when absent.
std::string HeaderOf(const SidePage::Answer& answer, std::string_view name);

}  // namespace paigow::cloud::test
