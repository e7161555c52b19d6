/*
 * Plays the cloud service by hand: Send stores each call with its callback and the time it went
 * out, and the answering methods later find a stored call and finish it. All answers pass through
 * one private method that marks the call as done before it runs the callback. GetTime calls are
 * addressed by their order among themselves, so logins and other calls in between do not shift the
 * index.
 */
#include "save/KelTimeTestTransport.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

#include "engine/App.h"

namespace paigow::save::test {

namespace {

constexpr std::string_view TimePath = "/Client/GetTime";

// Always three digits of milliseconds and a closing Z, such as 2024-06-01T12:00:40.000Z. That is
// 24 characters, well within the buffer.
std::string IsoUtc(engine::DateTime time) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", time.Year(),
                  time.Month(), time.Day(), time.Hour(), time.Minute(), time.Second(),
                  time.Millisecond());
    return text;
}

CloudTransport::Answer Ok(const std::string& data) {
    return {true, 200, R"({"code":200,"status":"OK","data":)" + data + "}", ""};
}

}  // namespace

void KelTimeTestTransport::Send(Call call, Done done) {
    calls.push_back({std::move(call), std::move(done), app.GetClock().UnscaledTime()});
    // Reads the stored call, since the parameter has been moved from by now.
    if (failEveryTime && calls.back().call.path == TimePath) {
        Pending& sent = calls.back();
        // Posted and not answered here, so that the sender returns from Send before its callback
        // runs. The captured reference holds because adding to a deque's end does not move its
        // elements.
        app.Post([this, &sent] { Answer(sent, {false, 0, "", "connection refused"}); });
    }
}

std::vector<const KelTimeTestTransport::Pending*> KelTimeTestTransport::TimeCalls() const {
    std::vector<const Pending*> found;
    for (const Pending& pending : calls) {
        // Answered calls are kept too, so an index stays right for the whole test.
        if (pending.call.path == TimePath) found.push_back(&pending);
    }
    return found;
}

std::size_t KelTimeTestTransport::UnansweredTimeCalls() const {
    std::size_t count = 0;
    for (const Pending* pending : TimeCalls()) count += pending->answered ? 0 : 1;
    return count;
}

void KelTimeTestTransport::AnswerTime(std::size_t index, engine::DateTime serverUtc) {
    Answer(TimeCall(index), Ok(R"({"Time":")" + IsoUtc(serverUtc) + R"("})"));
}

void KelTimeTestTransport::FailTime(std::size_t index) {
    // The service was reached and refused, unlike the failure used by failEveryTime, where no
    // status came back.
    Answer(TimeCall(index),
           {true, 500,
            R"({"code":500,"status":"InternalServerError","error":"InternalError",)"
            R"("errorCode":9006,"errorMessage":"the clock broke"})",
            ""});
}

KelTimeTestTransport::Pending& KelTimeTestTransport::TimeCall(std::size_t index) {
    for (Pending& pending : calls) {
        if (pending.call.path != TimePath) continue;
        // Counts down over GetTime calls alone: index 1 passes the first and returns the second.
        if (index-- == 0) return pending;
    }
    throw std::out_of_range("no such GetTime call");
}

void KelTimeTestTransport::AnswerLogins() {
    for (Pending& pending : calls) {
        if (pending.answered || !pending.call.path.starts_with("/Client/LoginWith")) continue;
        Answer(pending, Ok(R"({"PlayFabId":"0123456789ABCDEF","SessionTicket":"ticket-1",)"
                           R"("EntityToken":{"Entity":{"Id":"E0123456789ABCDEF",)"
                           R"("Type":"title_player_account"}},"NewlyCreated":true,)"
                           R"("LastLoginTime":"2024-06-01T12:00:00Z"})"));
    }
}

void KelTimeTestTransport::Answer(Pending& pending, CloudTransport::Answer answer) {
    if (pending.answered) throw std::logic_error("a call is answered once");
    // Set before the callback runs, so a callback that looks at the open calls no longer finds
    // this one.
    pending.answered = true;
    // Moved out first: the answer may send the next call, which grows the list.
    Done done = std::move(pending.done);
    done(std::move(answer));
}

}  // namespace paigow::save::test
