// The desktop game in a real window, as a player starts it: how long until
// the first picture is on screen and until the table is drawn, and how much
// of one core the betting screen takes while nobody touches it. Needs a
// display (an X server such as Xvfb); without one both report an error.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/App.h"
#include "engine/Log.h"
#include "frontend/DesktopGame.h"
#include "table/GameSceneBuilder.h"

namespace {

class SilentLog final : public paigow::engine::LogSink {
public:
    void Write(paigow::engine::LogLevel, std::string_view) override {}
};

double Milliseconds(std::chrono::steady_clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

// CPU time of the whole process (every thread), in seconds.
double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A fresh save in a folder of its own, removed afterwards.
class Scratch {
public:
    explicit Scratch(const std::string& what)
        : folder(std::filesystem::temp_directory_path() /
                 ("paigow-" + what + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~Scratch() { std::filesystem::remove_all(folder); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    paigow::frontend::LaunchOptions Options(paigow::rules::PaiGowPlayMode table) const {
        paigow::frontend::LaunchOptions options;
        options.table = table;
        options.seed = 7;
        options.dataDir = folder / "save";
        options.width = 1280;
        options.height = 720;
        return options;
    }

private:
    std::filesystem::path folder;
};

bool HasDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr) return true;
    state.SkipWithError("needs a display: run under an X server such as Xvfb");
    return false;
}

bool TableShown(paigow::frontend::DesktopGame& game) {
    return game.GetApp().Scenes().ActiveSceneName() == paigow::table::GameSceneBuilder::SceneName;
}

// Start-up, the first frame, and the frames until the table scene is up and
// drawn, the frames paced at 60 a second as the game's loop paces them.
void BM_FirstFrame(benchmark::State& state, paigow::rules::PaiGowPlayMode table) {
    if (!HasDisplay(state)) return;
    for (auto _ : state) {
        const Scratch scratch("first-frame-bench");
        const auto begin = std::chrono::steady_clock::now();
        paigow::frontend::DesktopGame game(scratch.Options(table), std::make_shared<SilentLog>());
        if (!game.Start()) {
            state.SkipWithError("the game did not start");
            break;
        }
        const auto started = std::chrono::steady_clock::now();
        game.Frame(paigow::frontend::DesktopGame::FixedFrameSeconds);
        const auto firstFrame = std::chrono::steady_clock::now();
        int frames = 1;
        auto last = firstFrame;
        while (!TableShown(game) && last - firstFrame < std::chrono::seconds(10)) {
            std::this_thread::sleep_until(last + std::chrono::microseconds(16667));
            const auto now = std::chrono::steady_clock::now();
            game.Frame(std::chrono::duration<float>(now - last).count());
            last = now;
            ++frames;
        }
        // The frame after the table came up is the one that draws it all.
        game.Frame(paigow::frontend::DesktopGame::FixedFrameSeconds);
        const auto tableDrawn = std::chrono::steady_clock::now();
        state.counters["start_ms"] = Milliseconds(started - begin);
        state.counters["first_frame_ms"] = Milliseconds(firstFrame - started);
        state.counters["to_first_picture_ms"] = Milliseconds(firstFrame - begin);
        state.counters["to_table_drawn_ms"] = Milliseconds(tableDrawn - begin);
        state.counters["frames_to_table"] = frames;
    }
}

constexpr double SettleSeconds = 3;
constexpr double IdleSeconds = 10;

// The game's own frame loop, left alone on the betting screen: the share of
// one core the process uses over IdleSeconds, after SettleSeconds of start-up.
void BM_IdleBetting(benchmark::State& state, paigow::rules::PaiGowPlayMode table) {
    if (!HasDisplay(state)) return;
    for (auto _ : state) {
        const Scratch scratch("idle-bench");
        paigow::frontend::DesktopGame game(scratch.Options(table), std::make_shared<SilentLog>());
        std::atomic<double> cpuSeconds{0};
        std::thread watch([&cpuSeconds] {
            std::this_thread::sleep_for(std::chrono::duration<double>(SettleSeconds));
            const double from = ProcessCpuSeconds();
            std::this_thread::sleep_for(std::chrono::duration<double>(IdleSeconds));
            cpuSeconds = ProcessCpuSeconds() - from;
            // Closing the window ends the game's loop.
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        });
        const int code = game.Run();
        watch.join();
        if (code != 0) state.SkipWithError("the game ended with an error");
        state.counters["cpu_share_percent"] = 100.0 * cpuSeconds.load() / IdleSeconds;
    }
}

BENCHMARK_CAPTURE(BM_FirstFrame, regular, paigow::rules::PaiGowPlayMode::Regular)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstFrame, faceup, paigow::rules::PaiGowPlayMode::FaceUp)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IdleBetting, regular, paigow::rules::PaiGowPlayMode::Regular)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
