#include "frontend/DesktopGame.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "economy/AnalyticsSink.h"
#include "economy/OrvaneConfiguration.h"
#include "economy/ads/AdManager.h"
#include "economy/freebonus/GotCoinsPopupService.h"
#include "economy/notifications/LocalNotifications.h"
#include "economy/notifications/NotificationTracker.h"
#include "economy/purchase/ShopItems.h"
#include "economy/titledata/ServerSettingsLogin.h"
#include "engine/App.h"
#include "engine/DeviceInfo.h"
#include "engine/FileCredentialStore.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/ScreenSettings.h"
#include "engine/SeededRandom.h"
#include "engine/SqliteKeyValueStore.h"
#include "engine/SystemDeviceClock.h"
#include "engine/SystemRandom.h"
#include "engine/UrlOpener.h"
#include "frontend/ArtLibrary.h"
#include "frontend/DataDirectory.h"
#include "frontend/DataFolderLock.h"
#include "frontend/DesktopDeviceInfo.h"
#include "frontend/DesktopInput.h"
#include "frontend/Display.h"
#include "frontend/FontSet.h"
#include "frontend/FramePacer.h"
#include "frontend/NodeRenderer.h"
#include "frontend/PlatformServices.h"
#include "frontend/ScriptRunner.h"
#include "frontend/SdlAudio.h"
#include "frontend/TextRenderer.h"
#include "lobby/LobbySceneBuilder.h"
#include "platform/HouseAdNetwork.h"
#include "platform/JsonLinesAnalyticsSink.h"
#include "platform/TestStorePurchaseHandler.h"
#include "save/CloudTransport.h"
#include "save/GlobalsAccessor.h"
#include "save/IpStackAPI.h"
#include "save/KelTime.h"
#include "save/PlayFabDataSync.h"
#include "shell/AmbientMusicHandler.h"
#include "shell/AudioNames.h"
#include "shell/CurrencyFormatter.h"
#include "shell/GameSpeed.h"
#include "shell/PlayfabMergeUI.h"
#include "shell/SaveNoticePopup.h"
#include "shell/privacy/PrivacyHandler.h"
#include "shell/scenes/LoaderSceneBuilder.h"
#include "shell/scenes/LoadingScreenService.h"
#include "shell/scenes/SceneNames.h"
#include "shell/scenes/StartsceneBuilder.h"
#include "shell/scenes/StartupGate.h"
#include "table/GameSceneBuilder.h"

namespace paigow::frontend {

namespace {

// Over every screen, the table's dialogues included.
constexpr int SaveDialoguesSortOrder = 200;

// The save's dialogues, ready before the first login may need the merge
// dialogue, and the notice of a save that could not be kept as it was.
void BuildSaveDialogues(engine::SceneManager& scenes, const engine::KeyValueStore& store) {
    engine::Node& canvas = scenes.PersistentScene().CreateRoot("SaveDialogues");
    canvas.SetSize(1950, 900);
    canvas.SetSortOrder(SaveDialoguesSortOrder);
    shell::PlayfabMergeUI::Build(
        canvas, [](double amount) { return shell::CurrencyFormatter::Format(amount, false); });
    shell::SaveNoticePopup& notice = shell::SaveNoticePopup::Build(canvas);
    const auto* file = dynamic_cast<const engine::SqliteKeyValueStore*>(&store);
    if (file == nullptr) return;
    using Opening = engine::SqliteKeyValueStore::Opening;
    using Problem = shell::SaveNoticePopup::SaveProblem;
    if (file->HowOpened() == Opening::DamagedSetAside) notice.Tell(Problem::Damaged);
    if (file->HowOpened() == Opening::ReadOnly) notice.Tell(Problem::ReadOnly);
}

shell::GameSpeed::SpeedType ToSpeedType(LaunchOptions::Speed speed) {
    switch (speed) {
        case LaunchOptions::Speed::SuperFast:
            return shell::GameSpeed::SpeedType::SuperFast;
        case LaunchOptions::Speed::Fast:
            return shell::GameSpeed::SpeedType::Fast;
        case LaunchOptions::Speed::Normal:
            break;
    }
    return shell::GameSpeed::SpeedType::Normal;
}

// Start-up gives up on a login long before.
constexpr auto LongestLogin = std::chrono::minutes(1);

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
    std::error_code folderCheck;
    if (std::filesystem::is_directory(*options.script, folderCheck)) {
        log->Error("The script " + options.script->string() + " is a folder, not a file");
        return false;
    }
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
}

void DesktopGame::StartServices() {
    // The desktop's store: the test store, its receipts signed and checked
    // by the cloud service.
    platform::TestStorePurchaseHandler::Install(app->GetContext(), app->Scenes());
    // The reminders: on the desktop kept in the data folder and shown by the
    // helper beside the game, also while it is closed.
    PlatformServices::InstallNotifications(app->GetContext(), dataFolder, options.notification);
    economy::LocalNotifications::Install(app->GetContext());
    // The ads: the house network's own ads, over everything, behind the
    // advertisement manager; PAIGOW_AD_FILL_RATE (percent) lets loads fail.
    platform::HouseAdNetwork::Settings houseAds;
    if (const char* fill = std::getenv(platform::HouseAdNetwork::FillRateVariable)) {
        if (const auto rate = platform::HouseAdNetwork::FillRateFromPercent(fill))
            houseAds.fillRate = *rate;
        else
            log->Warning(std::string(platform::HouseAdNetwork::FillRateVariable) +
                         " is not a percentage from 0 to 100; every ad load finds one");
    }
    platform::HouseAdNetwork::Install(app->GetContext(), app->Scenes(), houseAds);
    economy::AdManager::ProvideTo(app->GetContext());
    // After the first frame, once the internet watch has looked: the
    // framework remembers whether the game started offline.
    app->RunAfterFrameWork([this] {
        economy::OrvaneConfiguration::Settings orvane;
        orvane.IAP = true;
        orvane.purchaseConfiguration.productConfigurations =
            economy::ShopItems::ProductConfigurations();
        orvane.Ads = true;
        orvane.adConfiguration.intersitialAd.desktopID = "house-interstitial";
        orvane.adConfiguration.unskippableVideoAd.desktopID = "house-rewarded-video";
        orvane.Sharing = true;
        orvane.Notifications = true;
        orvane.Analytics = true;
        app->Scenes()
            .PersistentScene()
            .CreateRoot("Orvane")
            .AddBehaviour<economy::OrvaneConfiguration>(std::move(orvane));
        economy::NotificationTracker::Install(app->Scenes());
    });
}

void DesktopGame::PrepareSave() {
    engine::Context& context = app->GetContext();
    auto& globals = context.Service<save::GlobalsAccessor>();
    if (options.table) globals.SetSelectedTable(*options.table);
    if (options.speed) shell::GameSpeed(context).SetCurrentSpeedType(ToSpeedType(*options.speed));
    // The player's volumes from the last session.
    audio->SetCategoryVolume(shell::AudioNames::MusicCategory, globals.MusicVolume());
    audio->SetCategoryVolume(shell::AudioNames::SfxCategory, globals.SoundVolume());
    // The start scene and the lobby stand on the green felt.
    backdrop = "felt_green";
}

bool DesktopGame::TakeDataFolder() {
    if (folderLock) return true;
    // No folder, no game on it: a game that cannot be seen must leave none
    // behind, so the lock waits until the folder is made.
    std::error_code error;
    if (!std::filesystem::is_directory(dataFolder, error)) return true;
    folderLock = std::make_unique<DataFolderLock>(dataFolder);
    switch (folderLock->GetState()) {
        case DataFolderLock::State::Held:
            return true;
        case DataFolderLock::State::Unavailable:
            log->Warning("Playing without the data folder's lock: " + folderLock->Reason());
            return true;
        case DataFolderLock::State::Taken:
            break;
    }
    anotherGameRuns = true;
    if (!options.notification) {
        log->Info("Pai Gow Poker is already running on " + dataFolder.string() +
                  "; this start ends here");
        return false;
    }
    std::string reason;
    if (PlatformServices::HandOverTap(dataFolder, *options.notification, reason)) {
        log->Info("Notification " + std::to_string(*options.notification) +
                  " handed to the game already running on " + dataFolder.string());
    } else {
        log->Error("Notification " + std::to_string(*options.notification) +
                   " not handed to the game already running: " + reason);
        failed = true;
    }
    return false;
}

bool DesktopGame::Start() {
    // Before anything reads the save or opens a window.
    if (!TakeDataFolder()) return false;
    if (!LoadScript()) return false;
    // First: a game nobody can see must not start at all.
    display = options.screenshot
                  ? Display::Offscreen(options.width, options.height, *log)
                  : Display::OpenWindow("Pai Gow Poker", options.width, options.height, *log);
    if (!display) return false;
    if (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) imageStarted = true;

    std::error_code error;
    std::filesystem::create_directories(dataFolder, error);
    if (error)
        log->Error("Cannot make the save folder " + dataFolder.string() + ": " + error.message());
    // A folder made just now: another game may have made it at the same time.
    if (!TakeDataFolder()) return false;
    store = std::make_unique<engine::SqliteKeyValueStore>(dataFolder / DataDirectory::StoreFileName,
                                                          *log, PlatformServices::StoreOptions());
    credentials = std::make_unique<engine::FileCredentialStore>(
        dataFolder / DataDirectory::CredentialsFileName, *log);
    deviceClock = std::make_unique<engine::SystemDeviceClock>();
    if (options.seed)
        random = std::make_unique<engine::SeededRandom>(*options.seed);
    else
        random = std::make_unique<engine::SystemRandom>();
    audio = std::make_unique<SdlAudio>(*log);

    fonts = std::make_unique<FontSet>(*log);
    art = std::make_unique<ArtLibrary>(*fonts, *log);
    const std::uint32_t format = display->PixelFormat();
    text = std::make_unique<TextRenderer>(display->Renderer(), format, *fonts, *art);
    renderer = std::make_unique<NodeRenderer>(display->Renderer(), format, *art, *text);

    engine::Context::Platform platform;
    platform.log = log.get();
    platform.store = store.get();
    platform.audio = audio.get();
    platform.deviceClock = deviceClock.get();
    platform.random = random.get();
    platform.credentials = credentials.get();
    app = std::make_unique<engine::App>(platform);
    engine::DeviceInfo& device = app->GetContext().Service<engine::DeviceInfo>();
    device = DesktopDeviceInfo::Read(*display);
    // A screen that does not say how fast it is gets the pacer's guess.
    if (device.refreshRate <= 0) device.refreshRate = display->RefreshRate();
    app->GetContext().Provide<engine::UrlOpener>(PlatformServices::MakeUrlOpener(*log));
    app->SetRenderHook([this](engine::App&) { Render(); });
    input = std::make_unique<DesktopInput>(*app, *display);

    StartAnalytics();
    PlatformServices::ProvideOnline(app->GetContext(), options, dataFolder, *log);
    shell::PrivacyHandler::Install(app->Scenes());
    // Before the first login, whose success fetches the first server time.
    app->GetContext().Service<save::KelTime>().OnGameStarted();
    // Every balance write uploads the save from here on.
    save::PlayFabDataSync::ProvideTo(app->GetContext());
    // Every login also brings the economy's settings and the purchase segment.
    economy::ServerSettingsLogin::Install(app->GetContext());
    PrepareSave();
    // The slow making of music and pictures runs beside the first frames.
    audio->PrepareInBackground();
    int width = 0;
    int height = 0;
    display->OutputSize(width, height);
    art->PaintTableInBackground(ArtLibrary::ThemeOf(backdrop), width, height);
    paintedThemes.insert(ArtLibrary::ThemeOf(backdrop));
    // The music lives for the whole run.
    app->Scenes()
        .PersistentScene()
        .CreateRoot("AmbientMusicHandler")
        .AddBehaviour<shell::AmbientMusicHandler>();
    BuildSaveDialogues(app->Scenes(), *store);
    RegisterScenes();
    StartServices();
    // Start-up logs in and then waits here until the lobby's pictures are
    // painted, so that it never opens half drawn.
    app->GetContext().Service<shell::StartupGate>().Hold();
    holdingStartup = true;
    if (display->IsOffscreen()) {
        // A screenshot is of the screens as they look once painted, on any
        // machine however slow: the frames start when the pictures are there.
        art->WaitUntilPainted();
        art->CollectPainted();
        ReleaseStartup();
        app->Scenes().LoadScene(shell::SceneNames::Startscene);
        // The service answers in real time, so these frames keep pace with
        // it until the lobby is open: run flat out, a minute of frames would
        // pass before a server's first answer.
        const auto giveUp = std::chrono::steady_clock::now() + LongestLogin;
        while (app->Scenes().ActiveSceneName() != shell::SceneNames::Lobby &&
               std::chrono::steady_clock::now() < giveUp) {
            app->Frame(FixedFrameSeconds);
            std::this_thread::sleep_for(std::chrono::duration<float>(FixedFrameSeconds));
        }
    } else {
        app->Scenes().LoadScene(shell::SceneNames::Startscene);
    }
    return true;
}

void DesktopGame::RegisterScenes() {
    engine::SceneManager& scenes = app->Scenes();
    engine::Context& context = app->GetContext();
    shell::LoadingScreenService::ProvideTo(context);
    // The confirmation of chips received, made the first time it is shown.
    economy::GotCoinsPopupService::ProvideTo(context);
    shell::StartsceneBuilder::Register(scenes);
    lobby::LobbySceneBuilder::Register(scenes);
    shell::LoaderSceneBuilder::Register(scenes);
    table::GameSceneBuilder::Register(scenes);
    sceneChanges = engine::ScopedSubscription(
        scenes.OnActiveSceneChanged,
        [this](const std::string&, const std::string& scene) { FollowActiveScene(scene); });
}

void DesktopGame::ReleaseStartup() {
    if (!holdingStartup) return;
    holdingStartup = false;
    app->GetContext().Service<shell::StartupGate>().Release();
}

void DesktopGame::FollowActiveScene(const std::string& scene) {
    std::string next;
    if (scene == shell::SceneNames::Lobby || scene == shell::SceneNames::Startscene) {
        next = "felt_green";
    } else if (scene == shell::SceneNames::Game) {
        next = app->GetContext().Service<save::GlobalsAccessor>().IsFaceUpPaiGowPoker()
                   ? "felt_blue"
                   : "felt_green";
    } else {
        // The loading screen covers whatever lies under it.
        return;
    }
    backdrop = next;
    int width = 0;
    int height = 0;
    display->OutputSize(width, height);
    const int theme = ArtLibrary::ThemeOf(backdrop);
    if (paintedThemes.insert(theme).second) {
        art->PaintTableInBackground(theme, width, height);
    } else {
        art->Felt(backdrop, width, height);
    }
    // Offscreen nothing waits for the painters: a screenshot shows what is painted.
    if (display->IsOffscreen()) {
        art->WaitUntilPainted();
        art->CollectPainted();
    }
}

void DesktopGame::HonourScreenSettings() {
    if (keptAwake || !app->GetContext().Service<engine::ScreenSettings>().keepAwake) return;
    SDL_DisableScreenSaver();
    keptAwake = true;
}

void DesktopGame::Render() {
    int width = 0;
    int height = 0;
    display->OutputSize(width, height);
    drewLastFrame = renderer->Render(app->Scenes(), width, height, backdrop);
}

bool DesktopGame::Frame(float seconds) {
    if (!display->IsOffscreen()) {
        if (!input->Pump()) return false;
        if (input->TakeExposed()) renderer->Invalidate();
    }
    audio->Collect();
    if (art->CollectPainted()) ReleaseStartup();
    HonourScreenSettings();
    if (script) script->BeforeFrame(*app, seconds, pendingShots);
    app->Frame(seconds);
    for (const std::filesystem::path& shot : pendingShots) {
        if (!display->SavePng(shot)) failed = true;
    }
    pendingShots.clear();
    // A frame the same as the last was not drawn; the screen still shows it.
    if (drewLastFrame) display->Present();
    if (script && script->Failed()) failed = true;
    return true;
}

int DesktopGame::Run() {
    // Another game has the save: this start has done its part.
    if (!Start()) return anotherGameRuns && !failed ? 0 : 1;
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
    auto last = FramePacer::Clock::now();
    while (true) {
        const auto frameStart = FramePacer::Clock::now();
        float seconds = std::chrono::duration<float>(frameStart - last).count();
        last = frameStart;
        seconds = std::clamp(seconds, 0.0f, LongestFrameSeconds);
        if (!Frame(seconds)) break;
        // The rate the game asks for, once start-up has set it.
        const int target = app->GetContext().Service<engine::ScreenSettings>().targetFrameRate;
        const FramePacer pacer(target > 0 ? target : display->RefreshRate());
        pacer.WaitForNextFrame(frameStart, input->WindowState());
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

bool DesktopGame::ScriptFinished() const {
    return script && script->Finished();
}

}  // namespace paigow::frontend
