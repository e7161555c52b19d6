#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/App.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/ScratchDirectory.h"
#include "frontend/DataDirectory.h"
#include "frontend/DesktopGame.h"
#include "frontend/Display.h"
#include "frontend/Picture.h"
#include "platform/CloudServerProcess.h"
#include "save/GlobalsAccessor.h"
#include "save/IPlayfabMergeUI.h"
#include "save/LoginHandler.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayFabDataSync.h"
#include "shell/PlayfabMergeUI.h"
#include "shell/SaveNoticePopup.h"

namespace paigow::frontend {
namespace {

using shell::SaveNoticePopup;
using testsupport::Picture;

// The desktop game offscreen on a data folder of its own, with the cloud
// service in that folder, as a player without a server runs it.
class SaveDialoguesTest : public ::testing::Test {
protected:
    std::unique_ptr<DesktopGame> StartGame(const std::filesystem::path& dataDir) {
        LaunchOptions options;
        options.dataDir = dataDir;
        options.seed = 2;
        options.screenshot = scratch / "unused.png";
        auto game = std::make_unique<DesktopGame>(options, log);
        if (!game->Start()) ADD_FAILURE() << Lines();
        return game;
    }

    static void Frames(DesktopGame& game, int count) {
        for (int i = 0; i < count; ++i) game.Frame(DesktopGame::FixedFrameSeconds);
    }

    static bool FramesUntil(DesktopGame& game, const std::function<bool()>& condition) {
        for (int i = 0; i < 3000 && !condition(); ++i) {
            game.Frame(DesktopGame::FixedFrameSeconds);
            usleep(1000);
        }
        return condition();
    }

    static engine::Node* Find(DesktopGame& game, std::string_view name) {
        return game.GetApp().Scenes().Find(name);
    }

    static bool Shown(DesktopGame& game, std::string_view name) {
        const engine::Node* node = Find(game, name);
        return node != nullptr && node->ActiveInHierarchy();
    }

    static std::string Text(DesktopGame& game, std::string_view name) {
        const engine::Node* node = Find(game, name);
        return node == nullptr ? std::string("<missing>") : node->PlainText();
    }

    static save::GlobalsAccessor& Globals(DesktopGame& game) {
        return game.GetApp().GetContext().Service<save::GlobalsAccessor>();
    }

    std::string Lines() const {
        std::string all;
        for (const auto& line : log->Lines()) all += line.text + "\n";
        return all;
    }

    testsupport::ScratchDirectory scratch;
    std::shared_ptr<engine::CapturingLogSink> log = std::make_shared<engine::CapturingLogSink>();
};

TEST_F(SaveDialoguesTest, TheMergeDialogueIsDrawnOverTheTable) {
    auto game = StartGame(scratch / "save");
    Frames(*game, 10);
    Globals(*game).SetMoney(1250000);
    auto& sync = game->GetApp().GetContext().Service<save::PlayFabDataSync>();
    ASSERT_TRUE(FramesUntil(*game, [&] { return !sync.IsUploading(); }));
    game->Store().SetString(save::PlayFabDataSync::LastSavedSaveKey, "2026-03-01T12:00:00Z");
    save::GetUserDataResult cloud;
    cloud.DataVersion = 9;
    cloud.Data["SaveData"].Value = "{\"MONEY\":\"3480500\"}";
    cloud.Data["LastSaved"].Value = "2026-03-02T18:30:00Z";
    cloud.Data["backend_version"].Value = "2";
    game->GetApp().GetContext().Find<save::IPlayfabMergeUI>()->Show(cloud);
    Frames(*game, 40);

    EXPECT_EQ(Text(*game, "CloudCashLine"), "$3,480,500");
    EXPECT_EQ(Text(*game, "LocalCashLine"), "$1,250,000");
    EXPECT_TRUE(Shown(*game, "CloudMostRecent"));
    const std::filesystem::path shot = scratch / "merge.png";
    ASSERT_TRUE(game->GetDisplay().SavePng(shot));
    // Set PAIGOW_KEEP_SCREENSHOT to a file name to keep the picture.
    if (const char* keep = std::getenv("PAIGOW_KEEP_SCREENSHOT"))
        std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);

    // Both boxes are drawn in their dark panel colour, with the table's felt
    // dimmed around the dialogue.
    const Picture picture(shot);
    const engine::Color box = {6.0f / 255, 38.0f / 255, 22.0f / 255, 1};
    for (const char* name : {"CloudBox", "LocalBox"}) {
        EXPECT_GT(picture.ShareIn(Find(*game, name)->WorldRect(), 20,
                                  [&box](engine::Color c) { return Picture::Near(c, box, 0.06f); }),
                  0.4f)
            << name;
    }
}

// A damaged save is set aside; the player is told, and the cloud save comes
// back at the login instead of a fresh start.
TEST_F(SaveDialoguesTest, ADamagedSaveIsRestoredFromTheCloud) {
    const std::filesystem::path folder = scratch / "save";
    {
        auto game = StartGame(folder);
        ASSERT_TRUE(FramesUntil(*game, [&] {
            return game->GetApp().GetContext().Service<save::PlayFabClientAPI>().IsClientLoggedIn();
        })) << Lines();
        Globals(*game).SetMoney(777777);
        auto& sync = game->GetApp().GetContext().Service<save::PlayFabDataSync>();
        ASSERT_TRUE(FramesUntil(*game, [&] { return !sync.IsUploading(); }));
        Frames(*game, 5);
    }
    {
        std::ofstream damage(folder / DataDirectory::StoreFileName,
                             std::ios::binary | std::ios::trunc);
        damage << std::string(8192, '\x5a');
    }
    auto game = StartGame(folder);
    ASSERT_TRUE(FramesUntil(
        *game,
        [&] { return Text(*game, SaveNoticePopup::TextName) == SaveNoticePopup::RestoredText; }))
        << Text(*game, SaveNoticePopup::TextName) << "\n"
        << Lines();
    EXPECT_TRUE(Shown(*game, SaveNoticePopup::NodeName));
    EXPECT_EQ(game->Store().GetString("MONEY"), "777777");
}

// Runs check as an ordinary user: root may write a file that is read-only.
// The exit code of the check, or -1 when it could not run.
int RunAsPlayer(const std::function<int()>& check) {
    if (geteuid() != 0) return check();
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
        _exit(check());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A save that can be read but not written is played from, and the player
// is told that progress will not be kept.
TEST_F(SaveDialoguesTest, AReadOnlySaveIsReadAndThePlayerTold) {
    const std::filesystem::path folder = scratch / "save";
    {
        auto game = StartGame(folder);
        Globals(*game).SetMoney(654321);
        Frames(*game, 5);
    }
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(folder))
        fs::permissions(entry.path(),
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    fs::permissions(scratch.Path(), fs::perms::all);

    const int outcome = RunAsPlayer([&]() -> int {
        LaunchOptions options;
        options.dataDir = folder;
        options.seed = 2;
        options.screenshot = fs::temp_directory_path() / "unused.png";
        DesktopGame game(options, std::make_shared<engine::CapturingLogSink>());
        if (!game.Start()) return 1;
        Frames(game, 10);
        if (!Shown(game, SaveNoticePopup::NodeName)) return 2;
        if (Text(game, SaveNoticePopup::TextName) != SaveNoticePopup::ReadOnlyText) return 3;
        if (game.Store().GetString("MONEY") != "654321") return 4;
        return 0;
    });
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(outcome, 0) << "1: no start, 2: no notice, 3: another notice, 4: the save was not "
                             "read";
}

// Two games of one player, each with a data folder of its own and the same
// device identifier, against paigow-cloud serve on loopback: what one wins
// at the table the other finds in its save.
class CloudSaveServerTest : public SaveDialoguesTest {
protected:
    // round: the name of the round to play, or empty for none.
    std::unique_ptr<DesktopGame> StartOnServer(const std::string& name, const std::string& round) {
        LaunchOptions options;
        options.dataDir = scratch / name;
        options.seed = 2;
        options.speed = LaunchOptions::Speed::SuperFast;
        options.cloudUrl = server.Url();
        options.screenshot = scratch / (name + "-unused.png");
        if (!round.empty()) {
            std::ofstream script(scratch / (round + ".script"));
            script << "tap RegularTableButton\nwaitfor DealButton 20\n"
                      // The table invites the player to the free bonus first.
                      "waitfor CollectFreeCoinsCloseButton 20\ntap CollectFreeCoinsCloseButton\n"
                      "wait 0.5\ntap Chip_1000\nwait 0.3\ntap DealButton\n"
                      "waitfor SplitButton 20\nwait 0.3\ntap HouseWayButton\ntap SplitButton\n"
                      "wait 1.2\nwaitfor DealButton 20\nscreenshot "
                   << (scratch / (round + "-paid.png")).string() << "\n";
            options.script = scratch / (round + ".script");
        }
        auto game = std::make_unique<DesktopGame>(options, log);
        if (!game->Start()) ADD_FAILURE() << Lines();
        return game;
    }

    // Plays the scripted round and waits until the cloud has the balance.
    double PlayRound(DesktopGame& game, const std::string& round) {
        const std::filesystem::path paid = scratch / (round + "-paid.png");
        EXPECT_TRUE(FramesUntil(game, [&] { return std::filesystem::exists(paid); })) << Lines();
        auto& sync = game.GetApp().GetContext().Service<save::PlayFabDataSync>();
        EXPECT_TRUE(FramesUntil(game, [&] { return !sync.IsUploading(); }));
        return Globals(game).Money();
    }

    static bool LoggedIn(DesktopGame& game) {
        return game.GetApp().GetContext().Service<save::PlayFabClientAPI>().IsClientLoggedIn();
    }

    platform::test::CloudServerProcess server;
};

TEST_F(CloudSaveServerTest, ChipsWonInOneGameAreInTheOther) {
    double won = 0;
    {
        auto first = StartOnServer("first", "round1");
        ASSERT_TRUE(LoggedIn(*first)) << Lines();
        // At its first try: the internet watch has looked before the login asks it.
        EXPECT_FALSE(log->Contains(engine::LogLevel::Warning, "Error during Login")) << Lines();
        won = PlayRound(*first, "round1");
    }
    ASSERT_GT(won, DesktopGame::StartingBalance);
    std::filesystem::create_directories(scratch / "second");
    std::filesystem::copy_file(scratch / "first" / DataDirectory::CredentialsFileName,
                               scratch / "second" / DataDirectory::CredentialsFileName);

    // One after the other: a new device takes the cloud save.
    auto second = StartOnServer("second", "");
    ASSERT_TRUE(LoggedIn(*second)) << Lines();
    EXPECT_EQ(Globals(*second).Money(), won);
    auto& secondSync = second->GetApp().GetContext().Service<save::PlayFabDataSync>();
    ASSERT_TRUE(FramesUntil(*second, [&] { return !secondSync.IsUploading(); }));

    // Both at once: the first plays again while the second waits in the
    // background, and finds the new balance when it comes back to the front.
    auto again = StartOnServer("first", "round2");
    ASSERT_TRUE(LoggedIn(*again)) << Lines();
    EXPECT_EQ(Globals(*again).Money(), won);
    const double wonAgain = PlayRound(*again, "round2");
    ASSERT_NE(wonAgain, won);
    second->GetApp().QueueFocus(false);
    Frames(*second, 2);
    second->GetApp().QueueFocus(true);
    EXPECT_TRUE(FramesUntil(*second, [&] { return Globals(*second).Money() == wonAgain; }))
        << Globals(*second).Money() << " instead of " << wonAgain << "\n"
        << Lines();
}

}  // namespace
}  // namespace paigow::frontend
