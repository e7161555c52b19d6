/*
 * Plays a crash with the real game program and checks that no money is lost or paid twice. The
 * test launches the game with a script that deals a round, waits for the picture taken after the
 * deal, and kills the process. It then reads the save from the store, works out the settlement
 * itself, and starts the game again on the same folder. The save is read only while no game runs,
 * and the second reading must match the first plus the payout.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/ScratchDirectory.h"
#include "engine/SqliteKeyValueStore.h"
#include "frontend/ChildProcess.h"
#include "frontend/DataDirectory.h"
#include "save/InterruptedRound.h"
#include "save/InvariantText.h"
#include "save/PlayerPrefKeys.h"
#include "table/round/InterruptedRoundSettler.h"

namespace paigow::frontend {
namespace {

using testsupport::ChildProcess;
using testsupport::ScratchDirectory;

std::filesystem::path GameProgram() {
    // The build folder comes from the environment; without it the current folder is taken as the
    // build folder.
    const char* built = std::getenv("PAIGOW_TEST_BINARY_DIR");
    return std::filesystem::path(built != nullptr ? built : ".") / "src" / "frontend" / "paigow";
}

// HOME points into the scratch folder, and SDL gets drivers that need neither a screen nor a sound
// device. Launch hands this list to execve as the whole environment, so nothing of the tester's
// own settings gets in.
std::vector<std::string> Environment(const ScratchDirectory& scratch) {
    return {"HOME=" + scratch.Path().string(), "SDL_VIDEODRIVER=dummy",
            "SDL_RENDER_DRIVER=software", "SDL_AUDIODRIVER=dummy"};
}

void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

// Starts the game in the background, its standard error going to a file.
pid_t Launch(const std::filesystem::path& program, const std::vector<std::string>& args,
             const std::vector<std::string>& environment, const std::filesystem::path& errors) {
    const pid_t child = fork();
    // The parent leaves here with the child's id, or with -1 if the fork failed. Everything below
    // runs in the child.
    if (child != 0) return child;
    const int out = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // If the file could not be opened, the child keeps the standard error it inherited.
    if (out >= 0) dup2(out, STDERR_FILENO);
    // execve wants pointers to non-const characters and a null at the end of both arrays. The
    // strings still belong to the caller.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    execve(program.c_str(), argv.data(), envp.data());
    // Reached only if execve failed. _exit ends the child without running the exit handlers or
    // flushing the buffers it copied from the test.
    _exit(127);
}

// What one look at the save finds. An empty round may mean no record or one that does not parse;
// waiting tells whether the key is there at all.
struct Saved {
    double money;
    std::optional<save::InterruptedRoundRecord> round;
    bool waiting;
};

Saved ReadSave(const std::filesystem::path& dataFolder) {
    engine::Log quiet(std::make_shared<engine::CapturingLogSink>());
    engine::SqliteKeyValueStore store(dataFolder / DataDirectory::StoreFileName, quiet);
    const std::string money = store.GetString(save::PlayerPrefKeys::MONEY, "");
    // Money that is missing or unreadable becomes -1, which cannot pass for the balances expected
    // below.
    return {save::InvariantText::ParseDouble(money).value_or(-1),
            save::InterruptedRound::Parse(store.GetString(save::InterruptedRound::Key)),
            store.HasKey(save::InterruptedRound::Key)};
}

// The desktop game is killed outright a moment after the deal, as a crash or
// the system would stop it. Started again on the same save, it settles the
// round by the house way and pays exactly what that settlement gives.
TEST(InterruptedRoundKillTest, AGameKilledAfterTheDealSettlesTheRoundAtTheNextStart) {
    const std::filesystem::path program = GameProgram();
    ASSERT_TRUE(std::filesystem::exists(program)) << "build paigow first: " << program;
    ScratchDirectory scratch;
    const auto data = scratch / "save";
    const auto dealt = scratch / "dealt.png";
    WriteFile(scratch / "deal.script",
              "tap RegularTableButton\nwaitfor DealButton 20\nwaitfor CollectFreeCoinsCloseButton 20\n"
              "tap CollectFreeCoinsCloseButton\nwait 1\ntap Chip_5000\ntap "
              "DealButton\nwaitfor HouseWayButton 20\nscreenshot " +
                  dealt.string() + "\nwait 3600\n");
    // The script's picture of the dealt table is the signal to kill, and its last wait of 3600
    // keeps the game from ending first. The fixed seed keeps the deal the same from run to run.
    const pid_t game = Launch(program,
                              {"--data-dir", data.string(), "--seed", "7", "--speed", "superfast",
                               "--size", "480x270", "--script", (scratch / "deal.script").string(),
                               "--screenshot", (scratch / "never.png").string(), "--frames", "1"},
                              Environment(scratch), scratch / "deal.log");
    // Must come before the kill: with an id of -1, kill would signal every process the user is
    // allowed to signal.
    ASSERT_GT(game, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(dealt) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Killed and reaped whether or not the picture came, and before the next assertion, so a
    // failing test leaves no game running.
    kill(game, SIGKILL);
    int status = 0;
    waitpid(game, &status, 0);
    ASSERT_TRUE(std::filesystem::exists(dealt)) << "the round was never dealt";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended by itself";

    const Saved killed = ReadSave(data);
    ASSERT_TRUE(killed.round.has_value()) << "the dealt round was not saved with its stake";
    EXPECT_DOUBLE_EQ(killed.round->playBet, 5000);
    // The stake has already left the saved balance: 400000 - 5000 = 395000.
    EXPECT_DOUBLE_EQ(killed.money, 400000 - 5000);
    // Settle needs only the saved record, so the test gets the sum without the restarted game. It
    // is added to the balance that already lacks the stake: a total of 5000 would bring back
    // 400000.
    const double payout = table::InterruptedRoundSettler::Settle(*killed.round).result.total;

    // The round is settled as soon as the lobby opens, before its balance shows.
    WriteFile(scratch / "after.script", "waitfor InterruptedRoundPopup 30\n");
    // No seed is passed this time; the settlement has to come from the save.
    const ChildProcess::Result restart = ChildProcess::Run(
        program,
        {"--data-dir", data.string(), "--script", (scratch / "after.script").string(),
         "--screenshot", (scratch / "after.png").string(), "--frames", "5", "--size", "480x270"},
        Environment(scratch));
    ASSERT_EQ(restart.exitCode, 0) << restart.errors;
    EXPECT_NE(restart.errors.find("Interrupted round settled by the house way"), std::string::npos)
        << restart.errors;

    const Saved settled = ReadSave(data);
    EXPECT_DOUBLE_EQ(settled.money, killed.money + payout);
    // The key itself must be gone, or a later start would find the round waiting again.
    EXPECT_FALSE(settled.waiting);
}

}  // namespace
}  // namespace paigow::frontend
