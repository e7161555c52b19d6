#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "rules/SettingOdds.h"

namespace paigow::engine {
class MainThreadQueue;
}

namespace paigow::table {

// Works out the odds of every setting of the player's cards on a thread of
// its own, so that no frame waits for the count; the answer comes back to the
// main thread through the frame loop's queue. The thread shares nothing with
// the table but its cancel flag: it works on copies of the cards and hands its
// result over whole.
//
// Main thread only, except where said.
class SettingOddsJob {
public:
    using Done = std::function<void(const rules::SettingOdds::Result&)>;

    explicit SettingOddsJob(engine::MainThreadQueue& queue);
    // Cancels every count still running and waits for their threads, which
    // stop within a small share of the count.
    ~SettingOddsJob();
    SettingOddsJob(const SettingOddsJob&) = delete;
    SettingOddsJob& operator=(const SettingOddsJob&) = delete;

    // Counts the player's seven cards against every dealer hand the other
    // cards make, or, with dealerCards, against those cards only; done runs in
    // a later frame with the complete result. A count still running is
    // cancelled first. options.cancel and options.progress are the job's own.
    void Start(std::vector<std::int32_t> dealtIds, std::vector<std::int32_t> dealerCards,
               rules::SettingOdds::Options options, Done done);
    // The running count stops and its result is dropped: done never runs.
    void Cancel();
    // A count has been started and has not been answered or cancelled.
    bool Counting() const { return current != nullptr; }
    // Some thread, cancelled or not, has not handed its result back yet.
    bool ThreadsOut() const { return !runs.empty(); }

private:
    struct Run {
        std::uint64_t number = 0;
        // The one value the thread and the table share.
        std::atomic<bool> cancel{false};
        std::thread thread;
        Done done;
    };
    // What a result on its way in the queue finds: the job, or nothing once
    // the job has gone.
    struct Inbox {
        SettingOddsJob* job = nullptr;
    };

    void HandBack(std::uint64_t number, rules::SettingOdds::Result result);

    engine::MainThreadQueue& queue;
    std::shared_ptr<Inbox> inbox;
    std::vector<std::unique_ptr<Run>> runs;
    Run* current = nullptr;
    std::uint64_t nextNumber = 1;
};

}  // namespace paigow::table
