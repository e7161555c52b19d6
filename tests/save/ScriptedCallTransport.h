#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/JsonValue.h"
#include "save/CloudTransport.h"

namespace paigow::save::test {

// The game's transport to a real service, except for the calls the test
// scripts: each scripted path answers from its queue, on the next frame, as
// the service would; a path whose queue is empty goes to the real service
// (or keeps answering its last script when sticky). Every call is written
// down with the moment of real time it went out.
class ScriptedCallTransport final : public CloudTransport {
public:
    struct Sent {
        std::string path;
        std::string body;
        double at = 0;
    };

    ScriptedCallTransport(std::unique_ptr<CloudTransport> real, engine::App& running)
        : inner(std::move(real)), app(running) {}

    void Send(Call call, Done done) override;
    bool Reachable() const override { return true; }

    // Answers of a path, in order; the last one stays when sticky.
    void Script(const std::string& path, std::vector<std::string> bodies, bool sticky = false);
    std::vector<Sent> sent;
    int Count(const std::string& path) const;
    std::vector<std::string> Paths() const;

    static std::string Success(engine::JsonValue data);
    static std::string Failure(int http, const std::string& name, int code,
                               const std::string& message);
    // An ExecuteFunction answer with the function's result.
    static std::string FunctionAnswer(const std::string& name, engine::JsonValue result);

private:
    struct Queue {
        std::deque<std::string> bodies;
        bool sticky = false;
    };
    std::unique_ptr<CloudTransport> inner;
    engine::App& app;
    std::map<std::string, Queue> scripts;
};

}  // namespace paigow::save::test
