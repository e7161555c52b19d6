#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "save/CloudTransport.h"

namespace paigow::save::test {

// Passes the game's calls on to a real transport. With holdCalls set it keeps
// them back until the test releases them, newest first: a service that takes
// calls in another order than they were sent, and whose answers overtake
// each other.
class ReorderingTestTransport final : public CloudTransport {
public:
    explicit ReorderingTestTransport(CloudTransport& innerTransport) : inner(innerTransport) {}

    void Send(Call call, Done done) override {
        sentPaths.push_back(call.path);
        if (holdCalls) {
            held.emplace_back(std::move(call), std::move(done));
            return;
        }
        inner.Send(std::move(call), std::move(done));
    }
    bool Reachable() const override { return inner.Reachable(); }

    bool holdCalls = false;
    // Every call's path, in the order sent.
    std::vector<std::string> sentPaths;

    std::size_t HeldCount() const { return held.size(); }
    // Hands the held calls on, the last one first.
    void ReleaseNewestFirst() {
        std::vector<std::pair<Call, Done>> calls = std::move(held);
        held.clear();
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            inner.Send(std::move(it->first), std::move(it->second));
    }

private:
    CloudTransport& inner;
    std::vector<std::pair<Call, Done>> held;
};

}  // namespace paigow::save::test
