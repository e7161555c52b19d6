/*
 * Fetches over HTTP on one worker thread that drives all transfers through a single libcurl multi
 * handle. Send checks the request, registers its callback in pending and puts a Transfer in
 * incoming, the list shared under the mutex; Work takes the list over, starts the transfers and
 * collects those that have ended. A request that is refused, fails to start or ends is answered
 * through pending under its id. On destruction the worker is joined before the curl handles are
 * freed.
 */
#include "platform/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "engine/Log.h"

namespace paigow::platform {

namespace {

// How long the worker sleeps when nothing happens; a new request or the
// shutdown wakes it at once.
constexpr int IdleWaitMilliseconds = 1000;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

// A line break in a header would start a header of its own making.
bool SafeHeaderText(std::string_view text) {
    // NUL is refused as well: curl takes the header line as a C string and would cut it there.
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

}  // namespace

// One request with everything curl points into while it runs. It stays at one heap address when
// its unique_ptr moves, so the pointer given to curl for Write stays valid.
struct CurlHttpClient::Transfer {
    std::uint64_t id = 0;
    Request request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    std::size_t largest = 0;
    bool tooLarge = false;

    // The easy handle goes first, since it refers to the header list, which curl does not copy.
    ~Transfer() {
        if (easy != nullptr) curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }

    static std::size_t Write(char* data, std::size_t size, std::size_t count, void* self) {
        auto& transfer = *static_cast<Transfer*>(self);
        const std::size_t bytes = size * count;
        // With a limit of 10 and 8 bytes held, 2 more fit but 3 do not. Returning 0 for a piece
        // that has bytes makes curl abort the transfer with a write error; tooLarge lets Finish
        // tell that from other failures.
        if (transfer.body.size() + bytes > transfer.largest) {
            transfer.tooLarge = true;
            return 0;
        }
        transfer.body.append(data, bytes);
        return bytes;
    }
};

struct CurlHttpClient::Handles {
    bool initialised = false;
    CURLM* multi = nullptr;
    // Worker thread only: the transfers under way, by their easy handle.
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> running;

    Handles() {
        initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (initialised) multi = curl_multi_init();
    }
    // Takes apart in the order libcurl asks for: easy handles leave the multi handle and are
    // freed, then the multi handle goes, then the global state.
    ~Handles() {
        for (auto& [easy, transfer] : running) curl_multi_remove_handle(multi, easy);
        running.clear();
        if (multi != nullptr) curl_multi_cleanup(multi);
        if (initialised) curl_global_cleanup();
    }
};

CurlHttpClient::CurlHttpClient(engine::MainThreadQueue& queue, const engine::Log& appLog)
    : CurlHttpClient(queue, appLog, Options{}) {}

CurlHttpClient::CurlHttpClient(engine::MainThreadQueue& queue, const engine::Log& appLog,
                               Options clientOptions)
    : log(appLog),
      options(std::move(clientOptions)),
      pending(queue),
      handles(std::make_unique<Handles>()) {
    // No worker is started then, and Send recognises this by the thread not being joinable.
    if (handles->multi == nullptr) {
        log.Error("The web client cannot start: libcurl did not initialise");
        return;
    }
    worker = std::thread([this] { Work(); });
}

// The wakeup spares the join a wait in curl_multi_poll. Callbacks are dropped after the join, when
// the worker can no longer deliver; transfers still running are freed with handles.
CurlHttpClient::~CurlHttpClient() {
    {
        const std::lock_guard lock(mutex);
        stopping = true;
        incoming.clear();
    }
    if (worker.joinable()) {
        curl_multi_wakeup(handles->multi);
        worker.join();
    }
    pending.DropAll();
}

std::string CurlHttpClient::Refusal(const Request& request) {
    if (!StartsWithNoCase(request.url, "https://") && !StartsWithNoCase(request.url, "http://")) {
        return "only http:// and https:// addresses are fetched";
    }
    // Upper case letters only, so "get" is refused, as is a method with a space in it.
    if (request.method.empty() || !std::all_of(request.method.begin(), request.method.end(),
                                               [](char c) { return c >= 'A' && c <= 'Z'; })) {
        return "the request method is not a method";
    }
    for (const auto& [name, value] : request.headers) {
        if (name.empty() || !SafeHeaderText(name) || name.find(':') != std::string::npos ||
            !SafeHeaderText(value)) {
            return "a request header holds a line break or is not a header";
        }
    }
    // Zero must not reach curl, where it would mean no time limit at all.
    if (request.timeout <= std::chrono::milliseconds::zero()) return "the request has no time";
    return {};
}

void CurlHttpClient::Send(Request request, Done done) {
    const std::uint64_t id = pending.Add(std::move(done));
    std::string refusal = Refusal(request);
    if (refusal.empty() && !worker.joinable()) refusal = "the web client did not start";
    if (!refusal.empty()) {
        Response refused;
        refused.failure = std::move(refusal);
        pending.Deliver(id, std::move(refused));
        return;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->request = std::move(request);
    transfer->largest = options.largestAnswer;
    {
        const std::lock_guard lock(mutex);
        incoming.push_back(std::move(transfer));
    }
    // curl_multi_wakeup may be called from any thread. If the worker is not polling at this
    // moment, its next poll returns at once, so the new transfer does not wait out the idle time.
    curl_multi_wakeup(handles->multi);
}

void CurlHttpClient::Work() {
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> arrived;
        {
            // The lock covers just the swap, so Send is not held up while curl works.
            const std::lock_guard lock(mutex);
            if (stopping) return;
            arrived.swap(incoming);
        }
        for (std::unique_ptr<Transfer>& transfer : arrived) Start(std::move(transfer));
        int stillRunning = 0;
        curl_multi_perform(handles->multi, &stillRunning);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(handles->multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            // The message is no longer valid once its handle is removed, so the handle and the
            // result are read first.
            CURL* easy = message->easy_handle;
            const CURLcode result = message->data.result;
            curl_multi_remove_handle(handles->multi, easy);
            const auto found = handles->running.find(easy);
            if (found == handles->running.end()) continue;
            // Taken out of the map but kept alive to the end of this pass, because Finish still
            // asks the easy handle for the status.
            std::unique_ptr<Transfer> done = std::move(found->second);
            handles->running.erase(found);
            Finish(*done, result);
        }
        curl_multi_poll(handles->multi, nullptr, 0, IdleWaitMilliseconds, nullptr);
    }
}

void CurlHttpClient::Start(std::unique_ptr<Transfer> transfer) {
    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
        Response failed;
        failed.failure = "the web client could not make a request";
        pending.Deliver(transfer->id, std::move(failed));
        return;
    }
    transfer->easy = easy;
    const Request& request = transfer->request;
    // Connecting may not take longer than the whole request: with 10 s to connect and a request of
    // 4 s, the limit is 4 s.
    const auto connectTimeout = std::min(options.connectTimeout, request.timeout);
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is not followed; the caller gets it as a completed answer with its 3xx status.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (options.caFile) curl_easy_setopt(easy, CURLOPT_CAINFO, options.caFile->c_str());
    // Keeps curl from using signals for its timeouts, which does not go with threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    if (request.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        // The POST options below also carry the body of other methods, such as PUT; CUSTOMREQUEST
        // then changes only the method's name in the request line.
        if (request.method != "POST") {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
        // The size has to be set before COPYPOSTFIELDS, which copies that many bytes; without it
        // the body would end at its first NUL.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
    }
    for (const auto& [name, value] : request.headers) {
        // "Name;" is curl's way to send a header whose value is empty.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        transfer->headers = curl_slist_append(transfer->headers, line.c_str());
    }
    // A body is sent at once, not after a round trip asking leave to send it.
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    // On failure the transfer is still owned here, so returning frees its handle and headers.
    if (curl_multi_add_handle(handles->multi, easy) != CURLM_OK) {
        Response failed;
        failed.failure = "the web client could not start a request";
        pending.Deliver(transfer->id, std::move(failed));
        return;
    }
    handles->running.emplace(easy, std::move(transfer));
}

// Any HTTP status counts as completed: a 404 arrives with its status and body. When curl itself
// fails, what was received so far is not passed on, only the reason.
void CurlHttpClient::Finish(Transfer& transfer, int result) {
    Response response;
    const auto code = static_cast<CURLcode>(result);
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        response.completed = true;
        response.status = static_cast<int>(status);
        response.body = std::move(transfer.body);
    } else if (transfer.tooLarge) {
        response.failure = "the answer is too large";
    } else {
        // curl's own words for the kind of failure; its error buffer would
        // name the host and the address.
        response.failure = curl_easy_strerror(code);
    }
    pending.Deliver(transfer.id, std::move(response));
}

}  // namespace paigow::platform
