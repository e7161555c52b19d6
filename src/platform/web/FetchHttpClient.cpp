/*
 * Sends requests through emscripten's fetch and brings the answers back by way of the main
 * thread's queue. Send packs the request, its callback and a weak hold on the client into one heap
 * object, which travels through the fetch as user data. Answer takes ownership of it again, copies
 * the response, closes the fetch and posts the callback, so the object is freed on either outcome.
 */
#include "platform/web/FetchHttpClient.h"

#include <emscripten/fetch.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/MainThreadQueue.h"

namespace paigow::platform {

namespace {

// What a request keeps alive until the browser answers: the texts that the
// fetch's attributes point into, and where the answer goes.
struct InFlight {
    engine::HttpClient::Request request;
    engine::HttpClient::Done done;
    std::vector<const char*> headers;
    engine::MainThreadQueue* queue = nullptr;
    std::weak_ptr<void> client;
};

void Answer(emscripten_fetch_t* fetch, bool completed) {
    // Shared: the main thread's queue holds copyable work only.
    std::shared_ptr<InFlight> flight(static_cast<InFlight*>(fetch->userData));
    engine::HttpClient::Response response;
    // The browser reports a refused connection, a timeout, a failed CORS
    // check or an untrusted certificate alike: status 0, no answer.
    response.completed = completed || fetch->status != 0;
    response.status = fetch->status;
    // The body is copied here because closing the fetch frees its data.
    if (response.completed && fetch->data != nullptr)
        response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    if (!response.completed) response.failure = "no answer from the server";
    emscripten_fetch_close(fetch);
    if (flight->client.expired()) return;
    flight->queue->Post([flight, response = std::move(response)]() mutable {
        // Checked a second time, since the client may go between the posting and the running of
        // this work.
        if (!flight->client.expired()) flight->done(std::move(response));
    });
}

}  // namespace

FetchHttpClient::FetchHttpClient(engine::MainThreadQueue& mainQueue) : queue(mainQueue) {}

void FetchHttpClient::Send(Request request, Done done) {
    if (!request.url.starts_with("https://") && !request.url.starts_with("http://")) {
        Response refused;
        refused.failure = "only http:// and https:// are asked";
        // Even a refusal goes through the queue, so done is not called from inside Send.
        queue.Post([done = std::move(done), refused = std::move(refused)]() mutable {
            done(std::move(refused));
        });
        return;
    }
    auto flight = std::make_unique<InFlight>();
    flight->request = std::move(request);
    flight->done = std::move(done);
    flight->queue = &queue;
    flight->client = lifetime;
    // The pointers refer to the strings owned by flight, so its request must not change from here
    // on. Names and values alternate up to a null: two headers make five entries.
    for (const auto& [name, value] : flight->request.headers) {
        flight->headers.push_back(name.c_str());
        flight->headers.push_back(value.c_str());
    }
    flight->headers.push_back(nullptr);

    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    // The attributes were zeroed by the init call, so copying at most one byte less than the field
    // leaves it terminated.
    std::strncpy(attributes.requestMethod, flight->request.method.c_str(),
                 sizeof attributes.requestMethod - 1);
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attributes.requestHeaders = flight->headers.data();
    if (!flight->request.body.empty()) {
        attributes.requestData = flight->request.body.data();
        attributes.requestDataSize = flight->request.body.size();
    }
    attributes.timeoutMSecs = static_cast<unsigned long>(flight->request.timeout.count());
    attributes.onsuccess = [](emscripten_fetch_t* fetch) { Answer(fetch, true); };
    attributes.onerror = [](emscripten_fetch_t* fetch) { Answer(fetch, false); };
    // A separate copy, because flight gives up its object on the next line.
    const std::string url = flight->request.url;
    attributes.userData = flight.release();
    emscripten_fetch(&attributes, url.c_str());
}

}  // namespace paigow::platform
