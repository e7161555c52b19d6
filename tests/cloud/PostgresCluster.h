#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/ScratchDirectory.h"

namespace paigow::cloud::test {

// A throwaway PostgreSQL server of the test program's own: initdb and pg_ctl
// in a temporary folder, listening on 127.0.0.1 on a free port (and on a
// socket in that folder), run as "nobody" when the tests run as root, as
// PostgreSQL refuses to run as root. Started on first use, once per test
// program; stopped and removed when the program's tests are done.
class PostgresCluster {
public:
    // The program's cluster. Throws std::runtime_error, saying what is
    // missing, when it cannot be started (PostgreSQL not installed...).
    static PostgresCluster& Shared();
    // Ends the shared cluster, when one was started.
    static void StopShared();

    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // A new empty database: its name.
    std::string CreateDatabase();
    // The libpq URL of a database of this cluster.
    std::string Url(const std::string& database) const;
    // A folder for the tests' own files, removed with the cluster.
    std::filesystem::path Folder() const { return folder_.Path(); }
    unsigned short Port() const { return port_; }
    // Runs SQL that takes no values on a database, as the cluster's owner.
    void Execute(const std::string& database, const std::string& sql) const;

private:
    PostgresCluster();
    // Runs one of PostgreSQL's programs as the cluster's user: its status.
    int RunTool(const std::string& tool, const std::vector<std::string>& args,
                const std::filesystem::path& output) const;
    bool StartOnFreePort();

    testsupport::ScratchDirectory folder_;
    std::filesystem::path bin_;
    uid_t uid_;
    gid_t gid_;
    bool running_ = false;
    unsigned short port_ = 0;
    int databases_ = 0;
};

}  // namespace paigow::cloud::test
