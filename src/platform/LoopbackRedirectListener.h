#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace paigow::platform {

// Where the system browser brings a sign-in back to the game: a port of its
// own on 127.0.0.1 (never another address), one path, GET only. Each visit
// of that path is handed, with its query, to the judge on the listener's
// thread, and the page the judge returns is the browser's answer; the
// listener stops taking visits once the judge says the sign-in has ended.
// Nothing of a visit reaches the log: it carries a sign-in code.
class LoopbackRedirectListener {
public:
    using Query = std::map<std::string, std::string>;
    struct Verdict {
        int status = 200;
        std::string page;
        bool finished = false;
    };
    using Judge = std::function<Verdict(const Query&)>;

    static constexpr const char* Path = "/signed-in";
    // A visit longer than this is no browser's redirect.
    static constexpr std::size_t LongestRequest = 8192;

    LoopbackRedirectListener() = default;
    // Stops listening and joins the thread.
    ~LoopbackRedirectListener();
    LoopbackRedirectListener(const LoopbackRedirectListener&) = delete;
    LoopbackRedirectListener& operator=(const LoopbackRedirectListener&) = delete;

    // Binds a free port and starts the thread; false, with the reason, when
    // no port can be had.
    bool Start(Judge judge, std::string& error);
    void Stop();
    // http://127.0.0.1:PORT/signed-in
    std::string RedirectUri() const;
    bool Listening() const { return listening.load(); }

    // A query string's fields, decoded; none for one that is not.
    static bool ParseQuery(const std::string& text, Query& fields);

private:
    void Serve();
    void Answer(int connection);

    Judge judge;
    int socket = -1;
    int wakeRead = -1;
    int wakeWrite = -1;
    unsigned short port = 0;
    std::atomic<bool> listening{false};
    std::thread thread;
};

}  // namespace paigow::platform
