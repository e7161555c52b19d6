#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ScratchDirectory.h"
#include "save/PlayFabClientAPI.h"

namespace paigow::cloud {
class CloudService;
}
namespace paigow::engine {
class HeadlessDriver;
}

namespace paigow::save::test {

// The cloud service as the game finds it in its data folder, on a database
// of its own, with Facebook and Apple keys the tests sign tokens with and a
// clock they can move on.
class PlayFabTestCloud {
public:
    PlayFabTestCloud();
    ~PlayFabTestCloud();

    cloud::CloudService& Service() { return *service; }
    std::string FacebookToken(const std::string& subject) const;
    std::string AppleToken(const std::string& subject) const;
    void AdvanceTime(std::chrono::seconds by);
    // A purchase of the test store, signed for the session's player: the
    // service's answer data as JSON text.
    std::string SignedPurchase(const std::string& sessionTicket, const std::string& productId);

private:
    std::string Token(char provider, const std::string& subject) const;

    testsupport::ScratchDirectory folder;
    std::shared_ptr<std::atomic<std::int64_t>> milliseconds;
    std::unique_ptr<cloud::CloudService> service;
};

// What one call answered, by its success or its failure callback.
template <typename Result>
struct CallOutcome {
    std::optional<Result> result;
    std::optional<PlayFabError> error;
    int answers = 0;

    bool Answered() const { return answers > 0; }
    PlayFabErrorCode Code() const { return error ? error->Error : PlayFabErrorCode::Success; }
};

// Steps frames, giving the worker threads time, until done holds, then a
// few frames more so that a second answer would show; false when it never
// holds (a safety net: a healthy call answers at once).
bool StepUntil(engine::HeadlessDriver& driver, const std::function<bool()>& done);

// Starts a call with start(onSuccess, onError) and steps until it answers.
template <typename Result, typename Start>
CallOutcome<Result> Call(engine::HeadlessDriver& driver, Start&& start) {
    auto outcome = std::make_shared<CallOutcome<Result>>();
    start(
        [outcome](const Result& value) {
            outcome->result = value;
            ++outcome->answers;
        },
        [outcome](const PlayFabError& error) {
            outcome->error = error;
            ++outcome->answers;
        });
    StepUntil(driver, [&] { return outcome->Answered(); });
    return *outcome;
}

}  // namespace paigow::save::test
