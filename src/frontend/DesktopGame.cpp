#include "frontend/DesktopGame.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "economy/AnalyticsSink.h"
#include "economy/FirebaseInitializer.h"
#include "engine/App.h"
#include "engine/FileCredentialStore.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SeededRandom.h"
#include "engine/SqliteKeyValueStore.h"
#include "engine/SystemDeviceClock.h"
#include "engine/SystemRandom.h"
#include "frontend/ArtLibrary.h"
#include "frontend/DataDirectory.h"
#include "frontend/DesktopInput.h"
#include "frontend/Display.h"
#include "frontend/FontSet.h"
#include "frontend/NodeRenderer.h"
#include "frontend/ScriptRunner.h"
#include "frontend/SdlAudio.h"
#include "frontend/TextRenderer.h"
#include "platform/JsonLinesAnalyticsSink.h"
#include "save/GlobalsAccessor.h"
#include "shell/AmbientMusicHandler.h"
#include "shell/AudioNames.h"
#include "table/GameSceneBuilder.h"
#include "table/controls/GameSpeed.h"

namespace paigow::frontend {

namespace {

table::GameSpeed::SpeedType ToSpeedType(LaunchOptions::Speed speed) {
    switch (speed) {
        case LaunchOptions::Speed::SuperFast:
            return table::GameSpeed::SpeedType::SuperFast;
        case LaunchOptions::Speed::Fast:
            return table::GameSpeed::SpeedType::Fast;
        case LaunchOptions::Speed::Normal:
            break;
    }
    return table::GameSpeed::SpeedType::Normal;
}

}  // namespace

DesktopGame::DesktopGame(LaunchOptions launch, std::shared_ptr<engine::LogSink> logSink)
    : options(std::move(launch)),
      dataFolder(DataDirectory::FromEnvironment(options.dataDir)),
      log(std::make_unique<engine::Log>(logSink ? logSink
                                                : std::make_shared<engine::StderrLogSink>())) {}

DesktopGame::~DesktopGame() {
    // The app goes first: its screens still play sounds and write the save as they close.
    script.reset();
    input.reset();
    app.reset();
    renderer.reset();
    text.reset();
    art.reset();
    fonts.reset();
    display.reset();
    audio.reset();
    if (imageStarted) IMG_Quit();
    SDL_Quit();
}

bool DesktopGame::LoadScript() {
    if (!options.script) return true;
    std::ifstream file(*options.script);
    if (!file) {
        log->Error("Cannot read the script " + options.script->string());
        return false;
    }
    std::stringstream contents;
    contents << file.rdbuf();
    std::string error;
    auto steps = ScriptRunner::Parse(contents.str(), error);
    if (!steps) {
        log->Error("Script " + options.script->string() + ", " + error);
        return false;
    }
    script = std::make_unique<ScriptRunner>(std::move(*steps), *log);
    return true;
}

void DesktopGame::StartAnalytics() {
    engine::Context& context = app->GetContext();
    engine::App* running = app.get();
    context.Provide<economy::AnalyticsSink>(std::make_unique<platform::JsonLinesAnalyticsSink>(
        dataFolder / platform::JsonLinesAnalyticsSink::DefaultFileName, *log, *deviceClock,
        [running](std::function<void()> work) { running->Post(std::move(work)); }));
    economy::FirebaseInitializer::StartService(context);
}

void DesktopGame::PrepareSave() {
    engine::Context& context = app->GetContext();
    auto& globals = context.Service<save::GlobalsAccessor>();
    // Until the lobby grants it, the table does: once per save.
    if (!globals.HasReceivedStartingBalance()) {
        globals.AddMoneyWithEvent(StartingBalance, save::ChipsEarnedType::Install);
        globals.SetHasReceivedStartingBalance(true);
    }
    if (options.table) globals.SetSelectedTable(*options.table);
    if (options.speed) table::GameSpeed(context).SetCurrentSpeedType(ToSpeedType(*options.speed));
    // The player's volumes from the last session.
    audio->SetCategoryVolume(shell::AudioNames::MusicCategory, globals.MusicVolume());
    audio->SetCategoryVolume(shell::AudioNames::SfxCategory, globals.SoundVolume());
    backdrop = globals.IsFaceUpPaiGowPoker() ? "felt_blue" : "felt_green";
}

bool DesktopGame::Start() {
    if (!LoadScript()) return false;
    if (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) imageStarted = true;

    std::error_code error;
    std::filesystem::create_directories(dataFolder, error);
    if (error)
        log->Error("Cannot make the save folder " + dataFolder.string() + ": " + error.message());
    store = std::make_unique<engine::SqliteKeyValueStore>(dataFolder / DataDirectory::StoreFileName,
                                                          *log);
    credentials = std::make_unique<engine::FileCredentialStore>(
        dataFolder / DataDirectory::CredentialsFileName, *log);
    deviceClock = std::make_unique<engine::SystemDeviceClock>();
    if (options.seed)
        random = std::make_unique<engine::SeededRandom>(*options.seed);
    else
        random = std::make_unique<engine::SystemRandom>();
    audio = std::make_unique<SdlAudio>(*log);

    display = options.screenshot
                  ? Display::Offscreen(options.width, options.height, *log)
                  : Display::OpenWindow("Pai Gow Poker", options.width, options.height, *log);
    if (!display) return false;
    fonts = std::make_unique<FontSet>(*log);
    art = std::make_unique<ArtLibrary>(display->Renderer(), *fonts, *log);
    text = std::make_unique<TextRenderer>(display->Renderer(), *fonts, *art);
    renderer = std::make_unique<NodeRenderer>(display->Renderer(), *art, *text);

    engine::Context::Platform platform;
    platform.log = log.get();
    platform.store = store.get();
    platform.audio = audio.get();
    platform.deviceClock = deviceClock.get();
    platform.random = random.get();
    platform.credentials = credentials.get();
    app = std::make_unique<engine::App>(platform);
    app->SetRenderHook([this](engine::App&) { Render(); });
    input = std::make_unique<DesktopInput>(*app, *display);

    StartAnalytics();
    PrepareSave();
    art->Preload(backdrop == "felt_blue" ? 1 : 0);
    audio->PreloadEffects();
    // The music lives for the whole run; until start-up has its own scene, it starts here.
    app->Scenes()
        .PersistentScene()
        .CreateRoot("AmbientMusicHandler")
        .AddBehaviour<shell::AmbientMusicHandler>();
    table::GameSceneBuilder::Register(app->Scenes());
    app->Scenes().LoadScene(table::GameSceneBuilder::SceneName);
    return true;
}

std::string DesktopGame::Backdrop() const {
    return app->Scenes().ActiveSceneName() == table::GameSceneBuilder::SceneName ? backdrop
                                                                                 : std::string();
}

void DesktopGame::Render() {
    int width = 0;
    int height = 0;
    display->OutputSize(width, height);
    renderer->Render(app->Scenes(), width, height, Backdrop());
}

bool DesktopGame::Frame(float seconds) {
    if (!display->IsOffscreen() && !input->Pump()) return false;
    if (script) script->BeforeFrame(*app, seconds, pendingShots);
    app->Frame(seconds);
    for (const std::filesystem::path& shot : pendingShots) {
        if (!display->SavePng(shot)) failed = true;
    }
    pendingShots.clear();
    display->Present();
    if (script && script->Failed()) failed = true;
    return true;
}

int DesktopGame::Run() {
    if (!Start()) return 1;
    if (display->IsOffscreen()) {
        // No one is watching: fixed frames as fast as they go, then the screenshot.
        while (true) {
            if (script && script->Failed()) break;
            if (!script || script->Finished()) {
                if (framesAfterScript >= options.frames) break;
                ++framesAfterScript;
            }
            Frame(FixedFrameSeconds);
        }
        if (!display->SavePng(*options.screenshot)) failed = true;
        return failed ? 1 : 0;
    }
    auto last = std::chrono::steady_clock::now();
    while (true) {
        const auto now = std::chrono::steady_clock::now();
        float seconds = std::chrono::duration<float>(now - last).count();
        last = now;
        seconds = std::clamp(seconds, 0.0f, LongestFrameSeconds);
        if (!Frame(seconds)) break;
    }
    // One more frame hands the quit to the game's listeners.
    app->Frame(0);
    return failed ? 1 : 0;
}

engine::App& DesktopGame::GetApp() {
    return *app;
}

Display& DesktopGame::GetDisplay() {
    return *display;
}

engine::KeyValueStore& DesktopGame::Store() {
    return *store;
}

bool DesktopGame::ScriptFailed() const {
    return script && script->Failed();
}

}  // namespace paigow::frontend
