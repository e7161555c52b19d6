/*
 * Checks the analytics sink that appends each event as one line of JSON to a file. The sink opens
 * its file on a thread of its own and hands its answer to a poster function; the fixture points
 * that at a small queue, which the test drains as a frame would. Tests start the sink, log events,
 * flush or close it, and then read the file back. They cover the exact format, appending across
 * runs, values JSON cannot hold, collection switched off, failures to open or write, and the real
 * app's start.
 */
#include "platform/JsonLinesAnalyticsSink.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "economy/FirebaseEventCreator.h"
#include "economy/FirebaseInitializer.h"
#include "engine/Context.h"
#include "engine/DateTime.h"
#include "engine/HeadlessDriver.h"
#include "engine/Log.h"
#include "engine/ManualDeviceClock.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace paigow::platform {
namespace {

namespace fs = std::filesystem;
using economy::AnalyticsParameter;
using Status = economy::AnalyticsSink::DependencyStatus;
using Parameters = std::vector<AnalyticsParameter>;

// The main thread's queue of completions, drained by the test as a frame would.
class MainThreadQueue {
public:
    void Post(std::function<void()> work) {
        {
            // The sink posts from its own thread while the test waits on another, so the list is
            // touched only under the lock.
            std::lock_guard lock(mutex);
            pending.push_back(std::move(work));
        }
        // Notifying after the lock is released spares the woken thread from blocking on it at
        // once.
        arrived.notify_all();
    }
    // Waits for at least one completion (a generous bound, not a timing
    // check: the answer only needs a file to be opened), then runs them all.
    bool WaitAndDrain() {
        std::unique_lock lock(mutex);
        // The condition also covers work posted before the wait began and wake-ups without a
        // cause. False means that nothing came within twenty seconds.
        if (!arrived.wait_for(lock, std::chrono::seconds(20), [this] { return !pending.empty(); }))
            return false;
        // The work is taken out and the lock released before it runs, so an item may call Post
        // without a deadlock; what it posts waits for the next drain.
        auto work = std::move(pending);
        // A vector that has been moved from has no promised content, so it is emptied explicitly
        // before others use it again.
        pending.clear();
        lock.unlock();
        for (auto& item : work) item();
        return true;
    }
    bool Empty() {
        std::lock_guard lock(mutex);
        return pending.empty();
    }

private:
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::function<void()>> pending;
};

class JsonLinesAnalyticsSinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number and the test's name keep tests that run at the same time apart.
        folder = fs::temp_directory_path() /
                 ("paigow-analytics-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process numbers are reused, so a folder left by an earlier run is removed. It is not
        // created again here: the sink has to make the missing folders itself.
        fs::remove_all(folder);
        clock.SetUtcNow(engine::DateTime::FromParts(2025, 3, 4, 5, 6, 7, 89));
    }
    void TearDown() override { fs::remove_all(folder); }

    std::unique_ptr<JsonLinesAnalyticsSink> MakeSink(const fs::path& file) {
        return std::make_unique<JsonLinesAnalyticsSink>(
            file, log, clock,
            [this](std::function<void()> work) { mainThread.Post(std::move(work)); });
    }
    // Starts the sink and returns its answer, delivered through the main-thread queue.
    std::optional<Status> Start(JsonLinesAnalyticsSink& sink) {
        std::optional<Status> answer;
        // The answer is captured by reference, so the callback has to run in the drain below,
        // before this method returns.
        sink.CheckAndFixDependenciesAsync([&answer](Status status) { answer = status; });
        EXPECT_FALSE(answer.has_value()) << "the answer must come later, on the main thread";
        EXPECT_TRUE(mainThread.WaitAndDrain());
        return answer;
    }
    // A file that cannot be opened gives an empty list, which the line counts in the tests then
    // report.
    static std::vector<std::string> ReadLines(const fs::path& file) {
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    fs::path folder;
    // Comes before the log, which is initialised from it; members are built in the order they are
    // declared.
    std::shared_ptr<engine::CapturingLogSink> logLines =
        std::make_shared<engine::CapturingLogSink>();
    engine::Log log{logLines};
    engine::ManualDeviceClock clock;
    MainThreadQueue mainThread;
};

TEST_F(JsonLinesAnalyticsSinkTest, WritesOneTypedJsonObjectPerEventInTheOrderGiven) {
    const fs::path file = folder / "data" / "analytics" / "events.jsonl";
    auto sink = MakeSink(file);
    EXPECT_EQ(Start(*sink), Status::Available);

    // The values probe the types: the double has to keep its ".0", and 5'000'000'000 does not fit
    // in 32 bits, so it would be spoiled by a narrower integer.
    sink->LogEvent("purchase", Parameters{{"purchase_id", "chips_pack_1"},
                                          {"purchase_chips_balance", 1000000.0},
                                          {"hands_played_total", std::int64_t{5'000'000'000}},
                                          {"hands_remaining", 2.5}});
    // The clock moves on before the flush, and the first line must still carry the earlier time:
    // an event is stamped when it is logged, not when it is written.
    clock.SetUtcNow(engine::DateTime::FromParts(2025, 12, 31, 23, 59, 59, 999));
    sink->LogEvent("bonus_collected", Parameters{});
    // The file is read right after this, so Flush may return only when the lines are in it.
    sink->Flush();

    // The text is compared exactly, so the order of the parameters counts: they stay as given,
    // where sorting by name would put hands_played_total first. The 89 milliseconds appear padded,
    // as .089.
    EXPECT_EQ(
        ReadLines(file),
        (std::vector<std::string>{
            R"({"name":"purchase","params":{"purchase_id":{"type":"string","value":"chips_pack_1"},)"
            R"("purchase_chips_balance":{"type":"double","value":1000000.0},)"
            R"("hands_played_total":{"type":"long","value":5000000000},)"
            R"("hands_remaining":{"type":"double","value":2.5}},"time":"2025-03-04T05:06:07.089Z"})",
            R"({"name":"bonus_collected","params":{},"time":"2025-12-31T23:59:59.999Z"})",
        }));
}

TEST_F(JsonLinesAnalyticsSinkTest, AppendsToTheEventsOfEarlierRunsAndWritesWhatIsLeftWhenClosed) {
    const fs::path file = folder / "events.jsonl";
    // Each pass closes its sink before the next one opens the same file, as two runs of the game
    // would. Opening must append, or the first event would be lost.
    for (const char* name : {"first_run", "second_run"}) {
        auto sink = MakeSink(file);
        ASSERT_EQ(Start(*sink), Status::Available);
        sink->LogEvent(name, Parameters{{"n", 1}});
        // No Flush: closing the service must not lose the event.
    }
    const auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["name"], "first_run");
    EXPECT_EQ(nlohmann::json::parse(lines[1])["name"], "second_run");
}

TEST_F(JsonLinesAnalyticsSinkTest, ValuesJsonCannotHoldStillGiveALineThatParses) {
    const fs::path file = folder / "events.jsonl";
    auto sink = MakeSink(file);
    ASSERT_EQ(Start(*sink), Status::Available);
    // JSON has no numbers for infinity or NaN, so they are written as words in a string while the
    // type still says double.
    const double infinity = std::numeric_limits<double>::infinity();
    sink->LogEvent("purchase", Parameters{{"hands_remaining", infinity},
                                          {"below", -infinity},
                                          {"undefined", std::numeric_limits<double>::quiet_NaN()},
                                          {"notification_type", std::string("bad\xff\xfe text")},
                                          {"quote\"d", "line\nbreak \"and\" \\ slash"}});
    sink->Flush();

    const auto lines = ReadLines(file);
    // One of the values contains a line break. Written as it is, it would split the event over two
    // lines, so it has to be escaped.
    ASSERT_EQ(lines.size(), 1u);
    const auto event = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(event["params"]["hands_remaining"]["value"], "Infinity");
    EXPECT_EQ(event["params"]["hands_remaining"]["type"], "double");
    EXPECT_EQ(event["params"]["below"]["value"], "-Infinity");
    EXPECT_EQ(event["params"]["undefined"]["value"], "NaN");
    // The bytes ff and fe are never valid in UTF-8. Each is replaced by one U+FFFD, which is EF BF
    // BD in UTF-8, hence two of them here.
    EXPECT_EQ(event["params"]["notification_type"]["value"], "bad\xEF\xBF\xBD\xEF\xBF\xBD text");
    EXPECT_EQ(event["params"]["quote\"d"]["value"], "line\nbreak \"and\" \\ slash");
}

TEST_F(JsonLinesAnalyticsSinkTest, KeepsNoEventWhileCollectionIsOff) {
    const fs::path file = folder / "events.jsonl";
    auto sink = MakeSink(file);
    ASSERT_EQ(Start(*sink), Status::Available);
    sink->SetAnalyticsCollectionEnabled(false);
    // An event logged while collection is off is dropped for good, not held back until it is on
    // again.
    sink->LogEvent("hands_played", Parameters{{"bet", 10.0}});
    sink->SetAnalyticsCollectionEnabled(true);
    sink->LogEvent("golden_bucket", Parameters{{"bucket_type", "2"}});
    sink->Flush();

    const auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["name"], "golden_bucket");
}

TEST_F(JsonLinesAnalyticsSinkTest, AFileThatCannotBeOpenedIsReportedAsUnavailableNotThrown) {
    fs::create_directories(folder / "events.jsonl");  // a folder where the file should be
    auto sink = MakeSink(folder / "events.jsonl");
    const auto answer = Start(*sink);
    ASSERT_TRUE(answer.has_value());
    // Which failure status comes back is left open; it only must not be the one for success.
    EXPECT_NE(*answer, Status::Available);
    EXPECT_TRUE(logLines->Contains(engine::LogLevel::Error, "could not open the event file"));

    // The game logs events without asking whether the file opened, so logging and flushing must
    // stay harmless after a failed start.
    EXPECT_NO_THROW(sink->LogEvent("bonus_collected", Parameters{}));
    sink->Flush();
    // Asked again, it gives the same answer rather than hanging.
    EXPECT_EQ(Start(*sink), answer);
}

TEST_F(JsonLinesAnalyticsSinkTest, AFailedWriteIsLoggedAndTheServiceCarriesOn) {
    // On Linux this device opens normally but refuses each write as if the disk were full, so the
    // start succeeds and only the writing fails.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    auto sink = MakeSink("/dev/full");
    ASSERT_EQ(Start(*sink), Status::Available);
    EXPECT_NO_THROW(sink->LogEvent("bonus_collected", Parameters{}));
    sink->Flush();
    EXPECT_TRUE(logLines->Contains(engine::LogLevel::Error, "could not write 1 event(s)"));

    // Without this the message from the first failure would satisfy the second check too.
    logLines->Clear();
    sink->LogEvent("bonus_collected", Parameters{});
    sink->Flush();
    EXPECT_TRUE(logLines->Contains(engine::LogLevel::Error, "could not write"));
}

TEST_F(JsonLinesAnalyticsSinkTest, TheGamesEarlyEventsReachTheFileInOrderOnceTheServiceIsUp) {
    engine::HeadlessDriver driver;
    auto& app = driver.GetApp();
    const fs::path file = folder / "data" / std::string(JsonLinesAnalyticsSink::DefaultFileName);
    // Provide returns the interface, while Flush is called below on the concrete sink. The cast to
    // a reference throws if the object is of another type.
    auto& sink =
        dynamic_cast<JsonLinesAnalyticsSink&>(driver.GetContext().Provide<economy::AnalyticsSink>(
            std::make_unique<JsonLinesAnalyticsSink>(
                file, log, driver.DeviceClock(),
                [&app](std::function<void()> work) { app.Post(std::move(work)); })));
    driver.RegisterScene("Start", [](engine::Scene& scene) {
        scene.CreateRoot("Firebase").AddBehaviour<economy::FirebaseInitializer>();
    });
    auto& events = driver.GetContext().Service<economy::FirebaseEventCreator>();
    // A reference, so that the loop below sees the flag change.
    const auto& ready = driver.GetContext().Shared<economy::FirebaseInitializer>().isInitialized;

    driver.LoadScene("Start");
    // Logged before the service has reported that it is ready. Both events must be kept and come
    // out ahead of the one logged afterwards.
    events.LogCashEarnedEvent(400000, save::ChipsEarnedType::Install);
    events.LogEvent(economy::FirebaseEventCreator::NotEnoughChipsPopupShownEvent);
    // The file is opened on the service's own thread; its answer is picked up
    // at the start of a frame. The bound only guards against a hang.
    for (int i = 0; i < 20000 && !ready; ++i) {
        // The pause gives the service's thread time to open the file, and the step delivers its
        // answer. With 20000 passes of at least 1 ms the loop gives up after 20 s or somewhat
        // more.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        driver.Step();
    }
    ASSERT_TRUE(ready);
    events.LogEvent(economy::FirebaseEventCreator::ReviewPromptCalledEvent);
    sink.Flush();

    std::vector<std::string> names;
    for (const auto& line : ReadLines(file)) names.push_back(nlohmann::json::parse(line)["name"]);
    // The cash event is stored under the name chips_economy; the order of the names is the order
    // in which the game logged them.
    EXPECT_EQ(names, (std::vector<std::string>{"chips_economy", "not_enough_chips_popup_shown",
                                               "review_prompt_called"}));
}

}  // namespace
}  // namespace paigow::platform
