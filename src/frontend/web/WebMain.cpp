#include <emscripten.h>

// EM_ASM names its arguments $0, $1, ...
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/Context.h"
#include "frontend/DesktopGame.h"
#include "frontend/LaunchOptions.h"
#include "save/GlobalsAccessor.h"

// The game in a browser tab. The page (web/pre.js) turns its address into
// the same options as the desktop's command line and has the save's folder
// back from IndexedDB before main runs; the browser then calls a frame at
// every animation frame.
namespace {

using paigow::frontend::DesktopGame;

// Where the page keeps the save (web/pre.js mounts it).
constexpr const char* SaveFolder = "/paigow";

// What the page shows of the game, for a player's page and for tests:
// window.paigowStatus.
void Publish(DesktopGame& game) {
    const char* script = game.ScriptFailed()     ? "failed"
                         : game.ScriptFinished() ? "done"
                                                 : "running";
    const double balance =
        game.GetApp().GetContext().Service<paigow::save::GlobalsAccessor>().Money();
    EM_ASM({ Module.paigowPublish(UTF8ToString($0), $1); }, script, balance);
}

struct WebRun {
    std::unique_ptr<DesktopGame> game;
    double lastMilliseconds = 0;
};

void Frame(void* argument) {
    auto& run = *static_cast<WebRun*>(argument);
    const double now = emscripten_get_now();
    const float seconds = std::clamp(static_cast<float>((now - run.lastMilliseconds) / 1000.0),
                                     0.0f, DesktopGame::LongestFrameSeconds);
    run.lastMilliseconds = now;
    if (!run.game->Frame(seconds)) {
        emscripten_cancel_main_loop();
        return;
    }
    Publish(*run.game);
}

}  // namespace

int main(int argc, char** argv) {
    using paigow::frontend::CommandLine;
    // The page is the screen.
    setenv("SDL_VIDEODRIVER", "emscripten", 0);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (std::find(arguments.begin(), arguments.end(), "--data-dir") == arguments.end()) {
        arguments.push_back("--data-dir");
        arguments.push_back(SaveFolder);
    }
    CommandLine::Result parsed = CommandLine::Parse(arguments);
    if (!parsed.error.empty()) {
        std::cerr << "paigow: " << parsed.error << '\n';
        return 2;
    }
    // Made once and kept for the page's life: the browser calls its frames.
    auto* run = new WebRun{std::make_unique<DesktopGame>(std::move(parsed.options)),
                           emscripten_get_now()};
    if (!run->game->Start()) {
        EM_ASM({ Module.paigowPublish("failed", 0); });
        return 1;
    }
    emscripten_set_main_loop_arg(Frame, run, 0, false);
    return 0;
}
