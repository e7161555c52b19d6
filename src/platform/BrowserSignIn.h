#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/LoopbackRedirectListener.h"

namespace paigow::engine {
class HttpClient;
class Log;
class MainThreadQueue;
}  // namespace paigow::engine

namespace paigow::platform {

// Signs the player in with an identity provider the way desktop apps do:
// the provider's page opens in the system browser with an authorization
// code request (PKCE with S256, a random state), the browser comes back to
// a loopback port of the game's own, and the code is traded, with the PKCE
// secret, for the identity token the cloud service's login and link calls
// take. A visit of the loopback port with another state is refused and the
// sign-in keeps waiting; the port closes once the sign-in has ended, so a
// code cannot be brought twice. Neither the code, the secret nor the token
// is ever logged. Main thread, one sign-in at a time.
class BrowserSignIn {
public:
    struct Provider {
        // "Facebook", "Apple": for the log.
        std::string name;
        // The provider's sign-in page and code exchange, full URLs.
        std::string authorizeUrl;
        std::string tokenUrl;
        // Our app at the provider.
        std::string clientId;
    };
    enum class Outcome { SignedIn, Cancelled, Failed };
    struct Result {
        Outcome outcome = Outcome::Failed;
        std::string identityToken;
    };
    using Done = std::function<void(Result)>;
    // Opens the page in the system browser; false when it could not.
    using OpenBrowser = std::function<bool(const std::string& url)>;

    static constexpr int VerifierBytes = 32;
    static constexpr int StateBytes = 16;

    BrowserSignIn(engine::MainThreadQueue& queue, engine::HttpClient& http, OpenBrowser open,
                  const engine::Log& log);
    // A sign-in still waiting ends without its callback.
    ~BrowserSignIn();
    BrowserSignIn(const BrowserSignIn&) = delete;
    BrowserSignIn& operator=(const BrowserSignIn&) = delete;

    // Starts a sign-in; one still waiting ends first as Cancelled. done runs
    // once, on the main thread.
    void SignIn(const Provider& provider, Done done);
    // The player gave up (closed the browser, say): Cancelled.
    void Cancel();
    bool InProgress() const { return attempt != nullptr; }
    // The page the browser was sent to last (for tests, which play the
    // browser); empty before the first sign-in.
    const std::string& LastOpenedUrl() const { return lastOpened; }

    // base64url of random bytes from the operating system.
    static std::string RandomText(int bytes);
    // The S256 challenge of a verifier.
    static std::string ChallengeOf(const std::string& verifier);

private:
    struct Attempt;

    void Arrived(const std::shared_ptr<Attempt>& arrived, LoopbackRedirectListener::Query query);
    void Exchange(const std::shared_ptr<Attempt>& current, const std::string& code);
    // By value: the attempt may be the one this object holds, and is let go here.
    void Finish(std::shared_ptr<Attempt> ended, Result result);

    engine::MainThreadQueue& queue;
    engine::HttpClient& http;
    OpenBrowser openBrowser;
    const engine::Log& log;
    std::shared_ptr<Attempt> attempt;
    std::string lastOpened;
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

}  // namespace paigow::platform
