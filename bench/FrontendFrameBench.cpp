// Frame cost of the desktop game: update plus drawing of one frame of a
// round at the table, offscreen at 1280 x 720 with the software renderer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/Log.h"
#include "frontend/DesktopGame.h"

namespace {

// Plays scripted rounds in a real DesktopGame and times each Frame call by itself, for two table
// modes. Every iteration starts a new game on an empty save folder with the same seed and script,
// then runs kFrames frames. The samples are sorted at the end to give the median, 99th percentile
// and maximum as counters.
constexpr int kFrames = 600;

class SilentLog final : public paigow::engine::LogSink {
public:
    void Write(paigow::engine::LogLevel, std::string_view) override {}
};

void BM_RoundFrames(benchmark::State& state, paigow::rules::PaiGowPlayMode table) {
    // The process id keeps two runs at the same time out of each other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("paigow-frame-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        // The enclosing block closes the stream, so the whole script is on disk before a game
        // reads it.
        std::ofstream script(folder / "rounds.script");
        for (int round = 0; round < 4; ++round) {
            script << "tap Chip_1000\ntap DealButton\nwaitfor SplitButton\nwait 0.3\n"
                      "tap HouseWayButton\ntap SplitButton\nwaitfor DealButton\nwait 0.5\n";
        }
    }
    std::vector<double> milliseconds;
    for (auto _ : state) {
        // Without this, a later iteration would start from the progress its predecessor saved.
        std::filesystem::remove_all(folder / "save");
        paigow::frontend::LaunchOptions options;
        options.table = table;
        options.seed = 7;
        options.speed = paigow::frontend::LaunchOptions::Speed::Fast;
        options.dataDir = folder / "save";
        options.script = folder / "rounds.script";
        options.screenshot = folder / "unused.png";
        options.width = 1280;
        options.height = 720;
        paigow::frontend::DesktopGame game(options, std::make_shared<SilentLog>());
        if (!game.Start()) {
            state.SkipWithError("the game did not start");
            break;
        }
        for (int frame = 0; frame < kFrames; ++frame) {
            // The library's own time also covers starting the game; these samples cover only the
            // frames.
            const auto begin = std::chrono::steady_clock::now();
            game.Frame(paigow::frontend::DesktopGame::FixedFrameSeconds);
            const auto end = std::chrono::steady_clock::now();
            milliseconds.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
        }
    }
    std::filesystem::remove_all(folder);
    // No samples exist if the game failed to start, and the size minus one and back() below need
    // at least one.
    if (milliseconds.empty()) return;
    std::sort(milliseconds.begin(), milliseconds.end());
    // With 600 samples, 0.5 picks index 300 and 0.99 picks index 594. The min keeps a share of 1
    // on the last sample.
    const auto at = [&](double share) {
        return milliseconds[std::min(
            milliseconds.size() - 1,
            static_cast<std::size_t>(share * static_cast<double>(milliseconds.size())))];
    };
    state.counters["frames"] = static_cast<double>(milliseconds.size());
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = milliseconds.back();
}

// One iteration gives exactly 600 samples, instead of the library repeating the game to fill its
// time.
BENCHMARK_CAPTURE(BM_RoundFrames, regular, paigow::rules::PaiGowPlayMode::Regular)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RoundFrames, faceup, paigow::rules::PaiGowPlayMode::FaceUp)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
