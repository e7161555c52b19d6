#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace paigow::frontend::test {

// A loopback HTTP forwarder between the game and its cloud server that lets
// one call vanish: every request goes on to the server, and every answer
// back, except a request for the held path, which is swallowed whole and
// never answered. The game then waits on that call as on a server that went
// quiet halfway, and a test knows exactly how far the game had come: as far
// as sending it.
class HoldingProxy {
public:
    // heldPath: the request target held, "/Client/<Call>"; empty, none is.
    HoldingProxy(unsigned short serverPort, std::string heldPath);
    ~HoldingProxy();
    HoldingProxy(const HoldingProxy&) = delete;
    HoldingProxy& operator=(const HoldingProxy&) = delete;

    std::string Url() const;
    // Whether a request for the held path came within the limit.
    bool WaitForHeld(std::chrono::milliseconds limit);
    int HeldCount() const;

private:
    void Accept();
    void Pump(int client);
    // Sends on what the client wrote that may go on; false once a held
    // request has begun (nothing more of that connection goes on).
    bool ForwardRequests(std::string& pending, std::size_t& bodyLeft, int server);
    void NoteHeld();

    const unsigned short target;
    const std::string held;
    int listener = -1;
    // Written once at the end: every wait on it wakes, and every thread ends.
    int stopPipe[2] = {-1, -1};
    unsigned short port = 0;
    mutable std::mutex mutex;
    std::condition_variable heldArrived;
    int heldCount = 0;
    std::vector<std::thread> connections;
    std::thread acceptor;
};

}  // namespace paigow::frontend::test
