/*
 * Runs a private PostgreSQL server for the tests by calling initdb and pg_ctl as child processes.
 * Shared() builds the one instance on demand: the constructor finds the programs, settles which
 * user runs them, creates the data folder and starts the server, throwing when a step it depends
 * on fails. Tests then take a name from CreateDatabase() and connect with Url(). A gtest
 * environment registered here stops the server once the tests have run, while the folder with its
 * data still exists.
 */
#include "cloud/PostgresCluster.h"

#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "cloud/storage/PostgresConnection.h"

namespace paigow::cloud::test {

namespace {

// Where Debian puts the server's programs when pg_config is not there to
// say: /usr/lib/postgresql/<version>/bin, the newest first.
std::optional<std::filesystem::path> FindBinaries() {
    std::vector<std::filesystem::path> candidates;
    // The folder pg_config names is only the first candidate: it can lack the server's programs,
    // and the search then goes on to the Debian folders.
    if (std::FILE* pipe = popen("pg_config --bindir 2>/dev/null", "r")) {
        char line[4096] = {};
        if (std::fgets(line, sizeof line, pipe) != nullptr) {
            std::string text(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
            if (!text.empty()) candidates.emplace_back(text);
        }
        pclose(pipe);
    }
    std::error_code ignored;
    std::vector<std::filesystem::path> versions;
    // With an error code passed in, a missing folder gives an empty range instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ignored)) {
        versions.push_back(entry.path() / "bin");
    }
    // Sorting through reverse iterators leaves the greatest path first, compared as text:
    // .../17/bin comes before .../16/bin.
    std::sort(versions.rbegin(), versions.rend());
    candidates.insert(candidates.end(), versions.begin(), versions.end());
    for (const std::filesystem::path& bin : candidates) {
        if (std::filesystem::exists(bin / "initdb", ignored) &&
            std::filesystem::exists(bin / "pg_ctl", ignored)) {
            return bin;
        }
    }
    return std::nullopt;
}

// A port nothing listens on just now; the server takes it a moment later.
unsigned short FreePort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    unsigned short port = 0;
    // The address still has port 0, so bind lets the system choose a free one and getsockname
    // reads back which. When either call fails the result is 0.
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(probe);
    return port;
}

std::unique_ptr<PostgresCluster>& SharedSlot() {
    static std::unique_ptr<PostgresCluster> cluster;
    return cluster;
}

// Why the cluster could not be started; empty as long as no attempt has failed.
std::string& SharedFailure() {
    static std::string failure;
    return failure;
}

class StopClusterAtEnd : public ::testing::Environment {
public:
    void TearDown() override { PostgresCluster::StopShared(); }
};

// Initialising this pointer registers the environment before main runs, which is its whole use.
// Googletest owns the object and deletes it, so nothing here may.
[[maybe_unused]] const ::testing::Environment* const stopClusterAtEnd =
    ::testing::AddGlobalTestEnvironment(new StopClusterAtEnd);

}  // namespace

PostgresCluster& PostgresCluster::Shared() {
    std::unique_ptr<PostgresCluster>& cluster = SharedSlot();
    if (!cluster) {
        // A cluster that failed once fails alike for every test after it;
        // one try is enough.
        if (!SharedFailure().empty()) throw std::runtime_error(SharedFailure());
        try {
            // The slot is filled only once the constructor has returned; when it throws, the slot
            // stays empty and the text kept below answers later calls.
            cluster.reset(new PostgresCluster());
        } catch (const std::exception& failure) {
            SharedFailure() = failure.what();
            throw;
        }
    }
    return *cluster;
}

void PostgresCluster::StopShared() {
    SharedSlot().reset();
}

PostgresCluster::PostgresCluster() : uid_(geteuid()), gid_(getegid()) {
    const std::optional<std::filesystem::path> bin = FindBinaries();
    if (!bin) {
        throw std::runtime_error(
            "PostgreSQL's initdb and pg_ctl were not found (not in pg_config --bindir nor "
            "/usr/lib/postgresql/<version>/bin): install the postgresql package, as "
            "scripts/install-deps.sh does");
    }
    bin_ = *bin;
    if (uid_ == 0) {
        const passwd* nobody = getpwnam("nobody");
        if (nobody == nullptr)
            throw std::runtime_error("PostgreSQL cannot run as root, and there is no user nobody");
        uid_ = nobody->pw_uid;
        gid_ = nobody->pw_gid;
        // initdb and the server run as nobody and must create their files in this folder, so it
        // changes hands before the first tool runs.
        if (chown(Folder().c_str(), uid_, gid_) != 0) {
            throw std::runtime_error("cannot give " + Folder().string() + " to nobody");
        }
    }
    chmod(Folder().c_str(), 0700);
    // "trust" asks for no password, which is why Url() carries none. The C locale makes text sort
    // the same way on every machine.
    if (RunTool("initdb",
                {"-D", (Folder() / "data").string(), "-U", "postgres", "-A", "trust", "-E", "UTF8",
                 "--locale=C", "--no-sync"},
                Folder() / "initdb.log") != 0) {
        // The log is copied into the message because the folder holding it is removed when the
        // constructor throws.
        throw std::runtime_error("initdb failed:\n" +
                                 testsupport::ReadBytes(Folder() / "initdb.log"));
    }
    // Another process can take the port between the probe's close and the server's own bind, so
    // each attempt picks a new one.
    for (int attempt = 0; attempt < 3 && !running_; ++attempt) running_ = StartOnFreePort();
    if (!running_) {
        throw std::runtime_error("the PostgreSQL server did not start:\n" +
                                 testsupport::ReadBytes(Folder() / "server.log"));
    }
}

bool PostgresCluster::StartOnFreePort() {
    port_ = FreePort();
    // Durability is no concern of a cluster thrown away after the tests.
    const std::string options = "-c listen_addresses=127.0.0.1 -p " + std::to_string(port_) +
                                " -c unix_socket_directories=" + Folder().string() +
                                " -c max_connections=400 -c fsync=off -c synchronous_commit=off"
                                " -c full_page_writes=off";
    // -w makes pg_ctl wait, up to 60 seconds, until the server accepts connections, so status 0
    // means that it is ready for use. The options travel as one argument, which pg_ctl hands on to
    // the server.
    return RunTool("pg_ctl",
                   {"-D", (Folder() / "data").string(), "-l", (Folder() / "server.log").string(),
                    "-w", "-t", "60", "-o", options, "start"},
                   Folder() / "pg_ctl.log") == 0;
}

PostgresCluster::~PostgresCluster() {
    if (running_) {
        // Immediate mode skips the orderly shutdown, as the data is about to be deleted. Waiting
        // for the end matters: folder_ is destroyed after this body, and the server must no longer
        // be writing there.
        RunTool("pg_ctl", {"-D", (Folder() / "data").string(), "-m", "immediate", "-w", "stop"},
                Folder() / "pg_ctl.log");
    }
}

int PostgresCluster::RunTool(const std::string& tool, const std::vector<std::string>& args,
                             const std::filesystem::path& output) const {
    const std::string program = (bin_ / tool).string();
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must not change between here and execv.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        // The log is opened before the change of user and appended to, so the output of several
        // pg_ctl runs stays together.
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (out >= 0) {
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
        }
        // The order matters: once setuid has given up root, the groups could no longer be changed.
        if (getuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(gid_) != 0 || setuid(uid_) != 0)) {
            _exit(126);
        }
        execv(program.c_str(), argv.data());
        // Reached only when execv failed. _exit ends the child without running the test program's
        // exit handlers or flushing its copied output buffers.
        _exit(127);
    }
    int status = 0;
    // A signal can interrupt waitpid, which then returns -1; the wait is simply repeated.
    while (waitpid(child, &status, 0) < 0) {
    }
    // A tool ended by a signal gives -1, like a failed fork, so callers need only compare with 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string PostgresCluster::Url(const std::string& database) const {
    return "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/" + database;
}

void PostgresCluster::Execute(const std::string& database, const std::string& sql) const {
    std::string error;
    // Each call has a connection of its own, closed on return.
    std::unique_ptr<PostgresConnection> connection = PostgresConnection::Open(Url(database), error);
    if (!connection) throw std::runtime_error(error);
    connection->Execute(sql.c_str());
}

std::string PostgresCluster::CreateDatabase() {
    // Our own name, never a value from outside: CREATE DATABASE takes no
    // bound parameters.
    const std::string name = "test_" + std::to_string(++databases_);
    // Sent through the "postgres" database, which initdb creates. The counter has already moved
    // on, so names run test_1, test_2 and so on without repeats.
    Execute("postgres", "CREATE DATABASE " + name);
    return name;
}

}  // namespace paigow::cloud::test
