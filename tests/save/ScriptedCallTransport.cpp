/*
 * Answers scripted cloud calls from a queue per path and lets the others through to the wrapped
 * transport. Script fills a queue, Send takes a body from it and posts the answer to the app, and
 * the static builders make such bodies. Calls are logged before that choice, so Count and Paths
 * cover both sorts.
 */
#include "save/ScriptedCallTransport.h"

#include <algorithm>

#include "engine/Clock.h"
#include "engine/Context.h"

namespace paigow::save::test {

void ScriptedCallTransport::Send(Call call, Done done) {
    // Logged first, because the call is moved away below and its strings cannot be relied on
    // afterwards.
    sent.push_back({call.path, call.body, app.GetClock().UnscaledTime()});
    const auto script = scripts.find(call.path);
    if (script == scripts.end() || script->second.bodies.empty()) {
        inner->Send(std::move(call), std::move(done));
        return;
    }
    Queue& queue = script->second;
    std::string body = queue.bodies.front();
    // With A and B scripted, sticky calls get A, B, B and so on; otherwise the third call goes to
    // the inner transport.
    if (!queue.sticky || queue.bodies.size() > 1) queue.bodies.pop_front();
    // The status follows the body's own "code", so a Failure body arrives with its http value; a
    // body without a readable code counts as 200.
    const auto parsed = engine::JsonValue::Parse(body);
    const int status = parsed ? static_cast<int>((*parsed)["code"].AsInteger().value_or(200)) : 200;
    app.Post([done, status, body = std::move(body)] { done({true, status, body, ""}); });
}

void ScriptedCallTransport::Script(const std::string& path, std::vector<std::string> bodies,
                                   bool sticky) {
    // Scripting a path again replaces what was left in its queue.
    Queue& queue = scripts[path];
    queue.bodies.assign(bodies.begin(), bodies.end());
    queue.sticky = sticky;
}

int ScriptedCallTransport::Count(const std::string& path) const {
    return static_cast<int>(std::count_if(sent.begin(), sent.end(),
                                          [&](const Sent& call) { return call.path == path; }));
}

std::vector<std::string> ScriptedCallTransport::Paths() const {
    std::vector<std::string> paths;
    for (const Sent& call : sent) paths.push_back(call.path);
    return paths;
}

std::string ScriptedCallTransport::Success(engine::JsonValue data) {
    engine::JsonValue envelope;
    envelope.Set("code", 200).Set("status", "OK").Set("data", std::move(data));
    return envelope.Dump();
}

std::string ScriptedCallTransport::Failure(int http, const std::string& name, int code,
                                           const std::string& message) {
    engine::JsonValue envelope;
    envelope.Set("code", http)
        .Set("status", name)
        .Set("error", name)
        .Set("errorCode", code)
        .Set("errorMessage", message);
    return envelope.Dump();
}

std::string ScriptedCallTransport::FunctionAnswer(const std::string& name,
                                                  engine::JsonValue result) {
    engine::JsonValue data;
    data.Set("FunctionName", name)
        .Set("FunctionResult", std::move(result))
        .Set("ExecutionTimeMilliseconds", 7);
    return Success(std::move(data));
}

}  // namespace paigow::save::test
