#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DateTime.h"
#include "save/CloudTransport.h"

namespace paigow::engine {
class App;
}

namespace paigow::save::test {

// The cloud service's side of the wire for the trusted clock's tests: it
// keeps each call until the test answers it, so a test can answer late, out
// of order, or not at all, and can make the service unreachable. The real
// transports answer in order; overlapping fetches need this one.
class KelTimeTestTransport final : public CloudTransport {
public:
    struct Pending {
        Call call;
        Done done;
        // The app's unscaled time when the call went out.
        double sentAt = 0;
        bool answered = false;
    };

    explicit KelTimeTestTransport(engine::App& runningApp) : app(runningApp) {}

    void Send(Call call, Done done) override;
    bool Reachable() const override { return reachable; }

    bool reachable = true;
    // When set, every GetTime is answered at the start of the next frame as
    // a call that did not reach the service.
    bool failEveryTime = false;

    // Every GetTime sent so far, answered or not, oldest first.
    std::vector<const Pending*> TimeCalls() const;
    std::size_t UnansweredTimeCalls() const;
    // Answers the index-th GetTime (0 the first sent) with the service's time.
    void AnswerTime(std::size_t index, engine::DateTime serverUtc);
    void FailTime(std::size_t index);
    // Answers every login sent so far with a new session.
    void AnswerLogins();

private:
    Pending& TimeCall(std::size_t index);
    void Answer(Pending& pending, CloudTransport::Answer answer);

    engine::App& app;
    // A deque keeps every call where it is while answers send more.
    std::deque<Pending> calls;
};

}  // namespace paigow::save::test
