/*
 * Runs paigow-cloud as a separate process and checks what a shell would see of it: exit status,
 * standard output and standard error. The parameterized help cases must end with 0 and the wrong
 * command lines with 2, each case in a process of its own. The later tests start the server for
 * real: one stops it by signal and starts it again to look for an account made before, the others
 * give it a database or a settings file it cannot open and expect 1.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "cloud/HttpTestClient.h"
#include "cloud/HttpTestProcess.h"
#include "cloud/HttpTestServer.h"
#include "engine/ScratchDirectory.h"

namespace paigow::cloud::test {
namespace {

struct HelpCase {
    std::vector<std::string> args;
    // A word the help of this command must show.
    std::string mentions;
};

class CloudCommandHelp : public ::testing::TestWithParam<HelpCase> {};

// Help needs no database: an operator reads it before having one.
TEST_P(CloudCommandHelp, IsPrintedWithStatusZero) {
    const HttpTestProcess::Outcome run = HttpTestProcess::Run(GetParam().args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(GetParam().mentions), std::string::npos) << run.out;
    // Help belongs on standard output alone; a warning printed beside it fails the case even when
    // the status is 0.
    EXPECT_EQ(run.err, "");
}

// The last case names a database in a directory that does not exist, so opening it before
// answering --help would fail and show up here.
INSTANTIATE_TEST_SUITE_P(
    Commands, CloudCommandHelp,
    ::testing::Values(
        HelpCase{{"--help"}, "paigow-cloud serve --listen"},
        HelpCase{{"serve", "--help"}, "Usage: paigow-cloud serve --listen HOST:PORT"},
        HelpCase{{"serve", "--help"}, "--tls-cert FILE --tls-key FILE"},
        HelpCase{{"serve", "--help"}, "--web DIR"}, HelpCase{{"--help"}, "[--web DIR]"},
        HelpCase{{"title-data", "--help"}, "usage: title-data"},
        HelpCase{{"gift", "--help"}, "usage: gift"}, HelpCase{{"offer", "--help"}, "usage: offer"},
        HelpCase{{"player", "--help"}, "usage: player"},
        HelpCase{{"receipts", "--help"}, "usage: receipts"},
        HelpCase{{"events", "--help"}, "usage: events"},
        HelpCase{{"delete", "--help"}, "usage: delete"},
        HelpCase{{"--database", "sqlite:/nonexistent/x.db", "gift", "--help"}, "usage: gift"}));

// An argument that is exactly "DB" stands for a database in the test's scratch directory; says is
// a fragment to be found on standard error.
struct UsageCase {
    std::vector<std::string> args;
    std::string says;
};

class CloudCommandUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CloudCommandUsage, IsRefusedWithStatusTwoAndTouchesNoDatabase) {
    const testsupport::ScratchDirectory scratch;
    // Only a path: nothing creates the file here, so finding it after the run would mean the
    // command opened the database before refusing.
    const std::filesystem::path file = scratch / "never-made.db";
    std::vector<std::string> args;
    // Only a whole argument is replaced: "DB" becomes "sqlite:" and the scratch path, while
    // "player" or "100" pass through unchanged.
    for (const std::string& arg : GetParam().args)
        args.push_back(arg == "DB" ? "sqlite:" + file.string() : arg);
    const HttpTestProcess::Outcome run = HttpTestProcess::Run(args);
    EXPECT_EQ(run.status, 2) << run.out << run.err;
    EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(file));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CloudCommandUsage,
    ::testing::Values(
        UsageCase{{}, "Usage"}, UsageCase{{"serve"}, "--listen and --database"},
        UsageCase{{"serve", "--listen", "127.0.0.1:0"}, "--listen and --database"},
        UsageCase{{"serve", "--database", "DB"}, "--listen and --database"},
        UsageCase{{"serve", "--listen"}, "needs a value"},
        UsageCase{{"serve", "--listen", "127.0.0.1:0", "--database", "DB", "--port", "1"},
                  "unknown option '--port'"},
        UsageCase{{"serve", "--listen", "127.0.0.1:0", "--database", "DB", "extra"},
                  "unexpected 'extra'"},
        UsageCase{{"serve", "--listen", "127.0.0.1", "--database", "DB"}, "HOST:PORT"},
        UsageCase{
            {"serve", "--listen", "127.0.0.1:0", "--database", "DB", "--request-timeout", "0"},
            "--request-timeout"},
        UsageCase{{"serve", "--listen", "0.0.0.0:0", "--database", "DB"}, "loopback"},
        UsageCase{{"serve", "--listen", "[::]:0", "--database", "DB"}, "loopback"},
        UsageCase{{"serve", "--listen", "192.168.1.20:8080", "--database", "DB"}, "loopback"},
        UsageCase{{"gift", "player", "100"}, "--database"},
        UsageCase{{"--database", "DB"}, "no command given"},
        UsageCase{{"--database", "DB", "present", "player", "100"}, "present"},
        UsageCase{{"--database", "DB", "gift", "player"}, "usage: gift"},
        UsageCase{{"--database"}, "needs a value"},
        UsageCase{{"--verbose", "--database", "DB", "title-data", "list"},
                  "unknown option '--verbose'"}));

class CloudServeSignal : public ::testing::TestWithParam<int> {};

// The call answered before the stop is kept: the database was closed, not
// abandoned.
TEST_P(CloudServeSignal, StopsTheServerWithStatusZero) {
    HttpTestServer server;
    HttpTestClient client(server.Port());
    const auto answer =
        client.Call({"/Client/LoginWithAndroidDeviceID",
                     R"({"AndroidDeviceId":"signal-device","CreateAccount":true})", "", "", ""});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200) << answer->body;
    // A process ended by the signal itself would count as 128 plus its number, 143 for SIGTERM; 0
    // means the server caught the signal and shut down in order.
    EXPECT_EQ(server.Stop(GetParam()), 0) << server.Log();
    // The client never hung up, so its kept-alive connection is still open here and the server has
    // to be the one to close it.
    EXPECT_TRUE(client.ClosedByServer());
    server.Start();
    HttpTestClient again(server.Port());
    // With CreateAccount false the login can succeed only if the account made before the signal is
    // in the database.
    const auto login =
        again.Call({"/Client/LoginWithAndroidDeviceID",
                    R"({"AndroidDeviceId":"signal-device","CreateAccount":false})", "", "", ""});
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status, 200) << login->body;
}

INSTANTIATE_TEST_SUITE_P(Signals, CloudServeSignal, ::testing::Values(SIGTERM, SIGINT));

// SQLite can create a missing file but not a missing directory, so this open fails. The command
// line itself is well formed, hence status 1 and not 2.
TEST(CloudServe, RefusesADatabaseItCannotOpen) {
    const HttpTestProcess::Outcome run = HttpTestProcess::Run(
        {"serve", "--listen", "127.0.0.1:0", "--database", "sqlite:/nonexistent/dir/cloud.db"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("/nonexistent/dir/cloud.db"), std::string::npos) << run.err;
}

// Both the database and the settings file are unusable here, yet the error must name the settings
// file: a database that fails first must not hide it.
TEST(CloudServe, RefusesASettingsFileItCannotRead) {
    const HttpTestProcess::Outcome run = HttpTestProcess::Run(
        {"serve", "--listen", "127.0.0.1:0", "--database", "sqlite:/nonexistent/dir/cloud.db",
         "--settings", "/nonexistent.json"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("/nonexistent.json"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace paigow::cloud::test
