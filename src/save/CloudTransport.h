#pragma once

#include <functional>
#include <string>

namespace paigow::save {

// How the game's cloud calls travel: to the service in this process or to a
// server over HTTP(S). Found as context.Find<save::CloudTransport>(); the
// transports live in the platform folder.
class CloudTransport {
public:
    struct Call {
        // "/Client/<Call>" or "/CloudScript/ExecuteFunction".
        std::string path;
        // The JSON body.
        std::string body;
        // The session ticket; empty for the logins and GetTime.
        std::string sessionTicket;
    };

    struct Answer {
        // False when the service could not be reached or did not answer in
        // time; failure says why (never with the ticket in it).
        bool reached = false;
        int status = 0;
        // The service's JSON envelope, success or error.
        std::string body;
        std::string failure;
    };

    using Done = std::function<void(Answer)>;

    virtual ~CloudTransport() = default;
    // Returns at once. done runs exactly once on the main thread (through the
    // app's queue), unless the transport is destroyed first; answers may come
    // back in another order than the calls went out.
    virtual void Send(Call call, Done done) = 0;
    // Whether the service looks reachable right now: always for the service
    // in this process; for a server, false after a call found it unreachable
    // until one reaches it again.
    virtual bool Reachable() const = 0;
};

}  // namespace paigow::save
