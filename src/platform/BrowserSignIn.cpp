/*
 * Carries a browser sign-in from the first random secret to the identity token. SignIn starts the
 * listener and opens the provider's page; the listener's thread compares the state and posts the
 * visit to the main thread, where Arrived judges it and Exchange trades the code over HTTP. Once
 * an attempt is held, Finish ends it and runs its callback, except when this object is destroyed.
 * Late answers are caught by two weak pointers, one for this object and one for the attempt.
 */
#include "platform/BrowserSignIn.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <utility>
#include <vector>

#include "engine/HttpClient.h"
#include "engine/JsonValue.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/UrlOpener.h"

namespace paigow::platform {

namespace {

// Turns three bytes into four characters and leaves out the '=' padding, which PKCE does not
// allow. 32 bytes are ten whole groups and two bytes over, so 40 + 3 = 43 characters; 16 bytes
// give 20 + 2 = 22.
std::string Base64Url(const unsigned char* bytes, std::size_t size) {
    constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text;
    std::size_t i = 0;
    for (; i + 2 < size; i += 3) {
        const unsigned value = (bytes[i] << 16U) | (bytes[i + 1] << 8U) | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6)
            text.push_back(alphabet[(value >> shift) & 63U]);
    }
    // Bytes left over sit at the top of the 24 bits with zeros below: one byte needs two
    // characters (8 of 12 bits), two bytes need three (16 of 18).
    if (i + 1 == size) {
        const unsigned value = bytes[i] << 16U;
        text.push_back(alphabet[(value >> 18U) & 63U]);
        text.push_back(alphabet[(value >> 12U) & 63U]);
    } else if (i + 2 == size) {
        const unsigned value = (bytes[i] << 16U) | (bytes[i + 1] << 8U);
        text.push_back(alphabet[(value >> 18U) & 63U]);
        text.push_back(alphabet[(value >> 12U) & 63U]);
        text.push_back(alphabet[(value >> 6U) & 63U]);
    }
    return text;
}

// Serves both the page's query and the form body. Name and value are escaped apart, before the '='
// that separates them is put in.
std::string Field(std::string_view name, std::string_view value) {
    return engine::UrlOpener::Escape(name) + "=" + engine::UrlOpener::Escape(value);
}

constexpr const char* SignedInPage =
    "<!doctype html><title>Signed in</title><p>You are signed in. You can close this page and "
    "return to the game.";
constexpr const char* CancelledPage =
    "<!doctype html><title>Not signed in</title><p>The sign-in did not finish. You can close "
    "this page and return to the game.";
constexpr const char* ForeignPage =
    "<!doctype html><title>Not this sign-in</title><p>This sign-in was not started by the game.";

}  // namespace

// Shared, so that callbacks can hold it weakly and notice when it has gone. exchanging is set once
// the code is being traded, and keeps a second visit from starting another exchange.
struct BrowserSignIn::Attempt {
    Provider provider;
    std::string verifier;
    std::string state;
    Done done;
    LoopbackRedirectListener listener;
    bool exchanging = false;
};

BrowserSignIn::BrowserSignIn(engine::MainThreadQueue& mainThread, engine::HttpClient& client,
                             OpenBrowser open, const engine::Log& gameLog)
    : queue(mainThread), http(client), openBrowser(std::move(open)), log(gameLog) {}

// The listener's handler uses this object's queue, so it is stopped before the members go.
BrowserSignIn::~BrowserSignIn() {
    if (attempt) attempt->listener.Stop();
}

std::string BrowserSignIn::RandomText(int bytes) {
    std::vector<unsigned char> random(static_cast<std::size_t>(bytes));
    if (RAND_bytes(random.data(), bytes) != 1) return {};
    return Base64Url(random.data(), random.size());
}

// Hashes the verifier's text, not the bytes behind it, as PKCE asks. The array has room for the
// longest digest, so length (32 for SHA-256) says how much of it to encode.
std::string BrowserSignIn::ChallengeOf(const std::string& verifier) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(verifier.data(), verifier.size(), digest.data(), &length, EVP_sha256(),
                   nullptr) != 1)
        return {};
    return Base64Url(digest.data(), length);
}

void BrowserSignIn::SignIn(const Provider& provider, Done done) {
    Cancel();
    auto next = std::make_shared<Attempt>();
    next->provider = provider;
    next->verifier = RandomText(VerifierBytes);
    next->state = RandomText(StateBytes);
    next->done = std::move(done);
    // RandomText gives empty text on failure. Nothing is held or listening yet, so the callback is
    // called directly instead of through Finish.
    if (next->verifier.empty() || next->state.empty()) {
        log.Error(provider.name + " sign-in: no randomness for its secret");
        Done failed = std::move(next->done);
        if (failed) failed({Outcome::Failed, {}});
        return;
    }
    attempt = next;
    // The listener's thread sees only the state it compares and a way to
    // hand a visit to the main thread.
    std::weak_ptr<Attempt> weak = next;
    std::weak_ptr<int> alive = lifetime;
    const std::string expected = next->state;
    auto judge = [this, weak, alive, expected](const LoopbackRedirectListener::Query& query) {
        const auto state = query.find("state");
        if (state == query.end() || state->second != expected)
            return LoopbackRedirectListener::Verdict{400, ForeignPage, false};
        const bool signedIn = query.contains("code") && !query.contains("error");
        // Runs later on the main thread, hence the copy of the query. alive is checked first
        // because Arrived needs this object; weak then tells whether the attempt is still there.
        queue.Post([this, weak, alive, query] {
            if (alive.expired()) return;
            if (auto arrived = weak.lock()) Arrived(arrived, query);
        });
        return LoopbackRedirectListener::Verdict{200, signedIn ? SignedInPage : CancelledPage,
                                                 true};
    };
    std::string error;
    if (!next->listener.Start(judge, error)) {
        log.Error(provider.name + " sign-in: " + error);
        Finish(next, {Outcome::Failed, {}});
        return;
    }
    // Built after Start because it carries the listener's redirect address. Only the verifier's
    // hash goes out here; the verifier itself follows in Exchange, which ties the code to this
    // sign-in.
    const std::string url = provider.authorizeUrl + "?" + Field("response_type", "code") + "&" +
                            Field("client_id", provider.clientId) + "&" +
                            Field("redirect_uri", next->listener.RedirectUri()) + "&" +
                            Field("state", next->state) + "&" +
                            Field("code_challenge", ChallengeOf(next->verifier)) + "&" +
                            Field("code_challenge_method", "S256");
    lastOpened = url;
    log.Info(provider.name + " sign-in: opening the browser");
    if (openBrowser && !openBrowser(url)) {
        log.Warning(provider.name + " sign-in: the browser could not be opened");
        Finish(next, {Outcome::Failed, {}});
    }
}

void BrowserSignIn::Cancel() {
    if (attempt) Finish(attempt, {Outcome::Cancelled, {}});
}

void BrowserSignIn::Arrived(const std::shared_ptr<Attempt>& arrived,
                            LoopbackRedirectListener::Query query) {
    // A visit posted for an earlier attempt can arrive when another one is held; comparing the
    // pointers drops it.
    if (arrived != attempt || arrived->exchanging) return;
    const auto code = query.find("code");
    if (query.contains("error") || code == query.end() || code->second.empty()) {
        // The player said no at the provider, or closed its page.
        log.Info(arrived->provider.name + " sign-in: cancelled at the provider");
        Finish(arrived, {Outcome::Cancelled, {}});
        return;
    }
    Exchange(arrived, code->second);
}

void BrowserSignIn::Exchange(const std::shared_ptr<Attempt>& current, const std::string& code) {
    current->exchanging = true;
    engine::HttpClient::Request request;
    request.method = "POST";
    request.url = current->provider.tokenUrl;
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    // OAuth wants the same redirect_uri here as in the page's address, or the provider refuses the
    // code.
    request.body = Field("grant_type", "authorization_code") + "&" + Field("code", code) + "&" +
                   Field("code_verifier", current->verifier) + "&" +
                   Field("redirect_uri", current->listener.RedirectUri()) + "&" +
                   Field("client_id", current->provider.clientId);
    std::weak_ptr<Attempt> weak = current;
    std::weak_ptr<int> alive = lifetime;
    http.Send(std::move(request), [this, weak, alive](engine::HttpClient::Response response) {
        if (alive.expired()) return;
        auto exchanged = weak.lock();
        if (!exchanged || exchanged != attempt) return;
        const auto body = engine::JsonValue::Parse(response.body);
        // A token counts only from a completed answer with status 200 and a body that parses as
        // JSON.
        const std::string token = response.completed && response.status == 200 && body
                                      ? (*body)["id_token"].AsString()
                                      : std::string();
        if (token.empty()) {
            // The provider's error name only: the answer may echo the code.
            const std::string why = !response.completed ? "no answer"
                                    : body              ? (*body)["error"].AsString("no token")
                                                        : "HTTP " + std::to_string(response.status);
            log.Warning(exchanged->provider.name + " sign-in: the code was refused: " + why);
            Finish(exchanged, {Outcome::Failed, {}});
            return;
        }
        log.Info(exchanged->provider.name + " sign-in: signed in");
        Finish(exchanged, {Outcome::SignedIn, token});
    });
}

// The attempt is let go before the callback runs, so the callback may start a new sign-in and
// finds none in progress. Taking done out and clearing it keeps it from running twice for one
// attempt.
void BrowserSignIn::Finish(std::shared_ptr<Attempt> ended, Result result) {
    ended->listener.Stop();
    if (ended == attempt) attempt.reset();
    Done done = std::move(ended->done);
    ended->done = nullptr;
    if (done) done(std::move(result));
}

}  // namespace paigow::platform
