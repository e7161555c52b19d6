/*
 * Runs each count on a thread of its own and carries the result back to the main thread through
 * its queue. Start lists a run and makes it current; the thread posts its result under the run's
 * number, by which HandBack finds the run, joins its thread and calls done. A cancelled run stays
 * listed until its result comes back or the job is destroyed.
 */
#include "table/round/SettingOddsJob.h"

#include <algorithm>
#include <utility>

#include "engine/MainThreadQueue.h"

namespace paigow::table {

SettingOddsJob::SettingOddsJob(engine::MainThreadQueue& mainThread)
    : queue(mainThread), inbox(std::make_shared<Inbox>(Inbox{this})) {}

SettingOddsJob::~SettingOddsJob() {
    // Every flag is raised before the first join, so the threads wind down together and not one
    // after another.
    for (const auto& run : runs) run->cancel = true;
    for (const auto& run : runs) {
        if (run->thread.joinable()) run->thread.join();
    }
    // Results still in the queue find the inbox gone and are dropped.
    inbox.reset();
}

void SettingOddsJob::Start(std::vector<std::int32_t> dealtIds,
                           std::vector<std::int32_t> dealerCards,
                           rules::SettingOdds::Options options, Done done) {
    Cancel();
    auto run = std::make_unique<Run>();
    run->number = nextNumber++;
    run->done = std::move(done);
    options.cancel = &run->cancel;
    // It would be called on the counting thread.
    options.progress = nullptr;
    // The posted result may outlive the job, so it holds only a weak pointer; the thread captures
    // the queue itself, not this.
    std::weak_ptr<Inbox> to = inbox;
    engine::MainThreadQueue& mainThread = queue;
    run->thread = std::thread([&mainThread, to = std::move(to), number = run->number,
                               dealtIds = std::move(dealtIds), dealerCards = std::move(dealerCards),
                               options] {
        rules::SettingOdds::Result result =
            dealerCards.empty() ? rules::SettingOdds::Compute(dealtIds, options)
                                : rules::SettingOdds::Compute(dealtIds, dealerCards, options);
        mainThread.Post([to, number, result = std::move(result)]() mutable {
            if (const std::shared_ptr<Inbox> open = to.lock())
                open->job->HandBack(number, std::move(result));
        });
    });
    current = run.get();
    runs.push_back(std::move(run));
}

void SettingOddsJob::Cancel() {
    if (current == nullptr) return;
    current->cancel = true;
    current->done = nullptr;
    current = nullptr;
}

void SettingOddsJob::HandBack(std::uint64_t number, rules::SettingOdds::Result result) {
    const auto found = std::find_if(runs.begin(), runs.end(),
                                    [number](const auto& run) { return run->number == number; });
    if (found == runs.end()) return;
    // Taken out of the list, and current cleared below, before done runs: done may then call
    // Start, which adds to runs, without touching this run.
    std::unique_ptr<Run> run = std::move(*found);
    runs.erase(found);
    // The thread's last act was to post this: it is ending, if not ended.
    if (run->thread.joinable()) run->thread.join();
    if (current == run.get()) current = nullptr;
    if (run->done && result.complete && !run->cancel) run->done(result);
}

}  // namespace paigow::table
