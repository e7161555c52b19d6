#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "frontend/LaunchOptions.h"

namespace paigow::engine {
class App;
class CredentialStore;
class DeviceClock;
class KeyValueStore;
class Log;
class LogSink;
class Random;
}  // namespace paigow::engine

namespace paigow::frontend {

class ArtLibrary;
class DataFolderLock;
class DesktopInput;
class Display;
class FontSet;
class NodeRenderer;
class ScriptRunner;
class SdlAudio;
class TextRenderer;

// The desktop game: the player's save in the data folder, the engine's app
// with the start scene, the lobby, the loading screen and the table, drawn
// by the renderer in a window (or offscreen for screenshots), with sound,
// mouse, touch and keys, and an optional script.
class DesktopGame {
public:
    static constexpr double StartingBalance = 400000;
    static constexpr float FixedFrameSeconds = 1.0f / 60.0f;
    // A frame that took longer (a stall, a breakpoint) counts as this long,
    // so the table does not jump ahead; a window behind others, drawn a few
    // times a second, still keeps time.
    static constexpr float LongestFrameSeconds = 0.25f;

    // logSink null: the log goes to standard error.
    explicit DesktopGame(LaunchOptions options, std::shared_ptr<engine::LogSink> logSink = nullptr);
    ~DesktopGame();
    DesktopGame(const DesktopGame&) = delete;
    DesktopGame& operator=(const DesktopGame&) = delete;

    // Opens the display, the save and the sound, starts painting the
    // pictures and making the sounds, and shows the start scene, which opens
    // the lobby once logged in and painted (offscreen: waits for the
    // pictures, then steps in real time until the lobby is open). False (and
    // logged) when there is no screen to show a window on (without
    // --screenshot), the display cannot be made or the script not read.
    bool Start();
    // One frame that lasted seconds: input, script, the app's frame (update and
    // drawing), screenshots, presenting. False once the game should stop.
    bool Frame(float seconds);
    // Start, then frames until the player quits or the offscreen run is done;
    // a window's frames are paced to its screen. The exit code: 0, or 1 when
    // something failed (start, script, screenshot).
    int Run();

    engine::App& GetApp();
    Display& GetDisplay();
    engine::KeyValueStore& Store();
    bool ScriptFailed() const;
    // Every step of the script ran (false without one).
    bool ScriptFinished() const;
    // Start found another game on the data folder (and handed it the
    // notification that opened this one): nothing else was started.
    bool AnotherGameRuns() const { return anotherGameRuns; }
    const std::filesystem::path& DataFolder() const { return dataFolder; }

private:
    bool LoadScript();
    // Credits, debits and hands go to a JSON-lines file in the data folder.
    void StartAnalytics();
    // The service framework: analytics, and the managers of the platform's services.
    void StartServices();
    void PrepareSave();
    // Start-up, the lobby, the loading screen and the table.
    void RegisterScenes();
    // Lets start-up open the lobby (its pictures are painted).
    void ReleaseStartup();
    // The backdrop of the scene now active, painted if it was not.
    void FollowActiveScene(const std::string& scene);
    void HonourScreenSettings();
    // The data folder's lock once the folder is there (called before the
    // window opens and again once the folder is made); false when another
    // game holds it.
    bool TakeDataFolder();
    void Render();

    LaunchOptions options;
    std::filesystem::path dataFolder;
    // Declared early, so it is let go of last, after the save is written.
    std::unique_ptr<DataFolderLock> folderLock;
    bool anotherGameRuns = false;
    std::unique_ptr<engine::Log> log;
    std::unique_ptr<engine::KeyValueStore> store;
    std::unique_ptr<engine::CredentialStore> credentials;
    std::unique_ptr<engine::DeviceClock> deviceClock;
    std::unique_ptr<engine::Random> random;
    std::unique_ptr<SdlAudio> audio;
    std::unique_ptr<Display> display;
    std::unique_ptr<FontSet> fonts;
    std::unique_ptr<ArtLibrary> art;
    std::unique_ptr<TextRenderer> text;
    std::unique_ptr<NodeRenderer> renderer;
    std::unique_ptr<engine::App> app;
    std::unique_ptr<DesktopInput> input;
    std::unique_ptr<ScriptRunner> script;
    std::vector<std::filesystem::path> pendingShots;
    std::string backdrop;
    int framesAfterScript = 0;
    std::set<int> paintedThemes;
    engine::ScopedSubscription sceneChanges;
    bool holdingStartup = false;
    bool keptAwake = false;
    bool drewLastFrame = false;
    bool failed = false;
    bool imageStarted = false;
};

}  // namespace paigow::frontend
