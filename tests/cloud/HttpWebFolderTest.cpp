/*
 * Checks how `paigow-cloud serve --web` hands out files, by running the program itself and talking
 * to it over loopback. The fixture writes a small web build, puts files that must stay out of
 * reach beside it, and only then starts the server on the folder. The tests send hand-written
 * requests, so that odd targets reach the server as they stand. Answers are read through
 * HttpTestClient, or through RawExchange where the exact bytes on the connection matter. Three
 * tests do without the fixture: one over TLS, one with no web folder and one with folders that
 * serve must refuse.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "cloud/HttpTestClient.h"
#include "cloud/HttpTestProcess.h"
#include "cloud/HttpTestServer.h"
#include "cloud/HttpsCertificates.h"
#include "engine/ScratchDirectory.h"

namespace paigow::cloud::test {
namespace {

namespace fs = std::filesystem;
namespace http = boost::beast::http;
using ::testing::HasSubstr;

// The target goes in unchanged, neither escaped nor normalised, so "/%2e%2e/secret.txt" is sent
// exactly so. There is no Connection header: under HTTP/1.1 the connection then stays open, and
// one client can send a whole list of cases.
std::string WebRequest(std::string_view method, std::string_view target) {
    return std::string(method) + " " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

// Every byte the server sends on one connection until it closes it: shows
// what a parser would hide, such as body bytes after the answer to a HEAD.
std::string RawExchange(unsigned short port, const std::string& request) {
    // The local name hides the function from here on, its own initialiser included, hence the
    // leading `::`.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket < 0) throw std::runtime_error("no socket");
    // A safety net for a server that never closes, not what a test checks.
    timeval patience{60, 0};
    // A recv() that gets nothing for 60 seconds now fails with -1 and ends the loop below. The
    // time counts anew for each recv(), not for the whole exchange.
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string received;
    // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE could
    // end the whole test program. When the connect fails or the request is not taken whole,
    // nothing is read and the result is empty, which the callers' checks on the status line then
    // report.
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(socket, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        // Zero means the server closed, -1 an error or the timeout; either way the bytes so far
        // are returned. The last request should ask for `Connection: close`, or the loop waits for
        // a server that keeps the connection open.
        for (ssize_t got; (got = ::recv(socket, buffer, sizeof buffer, 0)) > 0;)
            received.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(socket);
    return received;
}

// Folders that are there already are left alone, so files can be added in any order, and also
// while the server runs.
void WriteWebFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    testsupport::WriteBytes(file, bytes);
}

// A web build in a folder of its own, beside a secret the server must never
// hand out, and `paigow-cloud serve --web` on it.
class HttpWebFolderTest : public ::testing::Test {
protected:
    // Problems are thrown, not asserted: the fatal ASSERT macros cannot be used in a constructor,
    // and GoogleTest reports the exception as a failure of the test.
    HttpWebFolderTest() {
        const fs::path web = Web();
        WriteWebFile(web / "index.html", "<!doctype html><title>Pai Gow</title>");
        WriteWebFile(web / "paigow.js", "import('./paigow.wasm')");
        // The length must be given: the first byte is zero, so a string made from the bare literal
        // would be empty.
        WriteWebFile(web / "paigow.wasm", std::string("\0asm\1\0\0\0", 8));
        WriteWebFile(web / "paigow.data", "packed assets");
        WriteWebFile(web / "paigow.worker.mjs", "self.onmessage = null");
        WriteWebFile(web / "art" / "cards" / "back.png", "\x89PNG card back");
        WriteWebFile(web / "manifest.json", R"({"name":"Pai Gow"})");
        WriteWebFile(web / "style.css", "body{margin:0}");
        WriteWebFile(web / "favicon.ico", "icon");
        WriteWebFile(web / "notes.txt", "notes");
        WriteWebFile(web / "LICENSE", "licence");
        // The upper-case extension must still be served as HTML.
        WriteWebFile(web / "Upper.HTML", "<p>upper</p>");
        WriteWebFile(web / "with space.js", "spaced");
        WriteWebFile(web / "sub" / "inner.js", "inner");
        // A file under a call's path: the call still answers.
        WriteWebFile(web / "Client" / "GetTime", "not the time");
        // Both lie next to the web folder, one step up from it. The first contains the word that
        // the refusal test looks for in the answers.
        WriteWebFile(scratch_ / "secret.txt", "the operator's secret");
        WriteWebFile(scratch_ / "private" / "key.txt", "a private key");
        // The first link stays inside the folder and is served. The other three lead out and must
        // be refused: one to a file, one to a folder, and one by a relative path, which counts
        // from the link's own folder and so also ends at secret.txt.
        fs::create_symlink(web / "paigow.js", web / "inside-link.js");
        fs::create_symlink(scratch_ / "secret.txt", web / "outside-link.txt");
        fs::create_symlink(scratch_ / "private", web / "outside-dir");
        fs::create_symlink("../secret.txt", web / "relative-link.txt");
        // Opening a FIFO to read normally blocks until a writer comes, so a server that simply
        // opened this one would hang instead of refusing. Its name ends in .js, so the extension
        // does not give it away.
        if (mkfifo((web / "pipe.js").c_str(), 0600) != 0) throw std::runtime_error("no fifo");
        // The server comes last, when the folder is complete; the optional is what lets it wait
        // until here.
        server_.emplace(R"({"requestsPerMinute": 1000000})",
                        std::vector<std::string>{"--web", web.string()});
    }

    fs::path Web() const { return scratch_ / "web"; }
    unsigned short Port() const { return server_->Port(); }

    // Browsers give a page cross-origin isolation, and with it shared memory between threads, only
    // when the opener policy and the embedder policy are both sent. With `no-cache` a browser may
    // keep a file but must ask again before using it, so a new build is noticed.
    static void ExpectIsolated(const HttpTestClient::Response& answer) {
        EXPECT_EQ(answer["Cross-Origin-Opener-Policy"], "same-origin");
        EXPECT_EQ(answer["Cross-Origin-Embedder-Policy"], "require-corp");
        EXPECT_EQ(answer["Cross-Origin-Resource-Policy"], "same-origin");
        EXPECT_EQ(answer["X-Content-Type-Options"], "nosniff");
        EXPECT_EQ(answer[http::field::cache_control], "no-cache");
    }

    // Declared before the server and so destroyed after it: the server is stopped while its web
    // folder still exists.
    testsupport::ScratchDirectory scratch_;
    std::optional<HttpTestServer> server_;
};

// One GET that must succeed. Target and file differ where the server decodes, normalises or
// follows a link: "/%70aigow.js" must give paigow.js, as %70 is the letter p.
struct ServedCase {
    std::string target;
    std::string contentType;
    // The file whose bytes the answer carries, under the web folder.
    std::string file;
};

TEST_F(HttpWebFolderTest, ServesTheFilesOfTheBuildWithTheirTypesAndIsolation) {
    // Beyond the plain names, the cases hold "/" for the index, unknown or missing extensions that
    // fall back to application/octet-stream, an encoded slash (%2F) that separates folders like a
    // plain one, a "." segment, and a query that plays no part in finding the file.
    const ServedCase cases[] = {
        {"/", "text/html; charset=utf-8", "index.html"},
        {"/index.html", "text/html; charset=utf-8", "index.html"},
        {"/paigow.js", "text/javascript", "paigow.js"},
        {"/paigow.worker.mjs", "text/javascript", "paigow.worker.mjs"},
        {"/paigow.wasm", "application/wasm", "paigow.wasm"},
        {"/paigow.data", "application/octet-stream", "paigow.data"},
        {"/art/cards/back.png", "image/png", "art/cards/back.png"},
        {"/manifest.json", "application/json", "manifest.json"},
        {"/style.css", "text/css", "style.css"},
        {"/favicon.ico", "image/x-icon", "favicon.ico"},
        {"/notes.txt", "application/octet-stream", "notes.txt"},
        {"/LICENSE", "application/octet-stream", "LICENSE"},
        {"/Upper.HTML", "text/html; charset=utf-8", "Upper.HTML"},
        {"/with%20space.js", "text/javascript", "with space.js"},
        {"/%70aigow.js", "text/javascript", "paigow.js"},
        {"/art%2Fcards/back.png", "image/png", "art/cards/back.png"},
        {"/./sub/inner.js", "text/javascript", "sub/inner.js"},
        {"/paigow.js?build=41", "text/javascript", "paigow.js"},
        {"/inside-link.js", "text/javascript", "paigow.js"},
    };
    HttpTestClient client(Port());
    for (const ServedCase& served : cases) {
        SCOPED_TRACE(served.target);
        const auto answer = client.AnswerTo(WebRequest("GET", served.target));
        EXPECT_EQ(answer.result_int(), 200u);
        EXPECT_EQ(answer[http::field::content_type], served.contentType);
        // The expected bytes are read back from the folder, so a case needs only a file name; for
        // the link it is the file the link points to.
        EXPECT_EQ(answer.body(), testsupport::ReadBytes(Web() / served.file));
        ExpectIsolated(answer);
    }
}

// Whatever the path, no file outside the folder, no folder and nothing but
// a regular file is handed out; the connection goes on after each refusal.
TEST_F(HttpWebFolderTest, RefusesEveryPathThatLeavesTheFolderOrNamesNoFile) {
    // The dots, slashes and backslashes come plain and encoded, because a check made before
    // decoding would miss some of them. For example, "/sub/..%2F..%2Fsecret.txt" decodes to
    // "/sub/../../secret.txt", which climbs from web/sub to the secret beside the web folder.
    // "/paigow.js%00.png" holds a zero byte, at which a C string would end and name a real file.
    // The last entries are broken escapes and targets that are not paths.
    const std::string refused[] = {
        "/missing.js",
        "/sub",
        "/sub/",
        "/art/cards",
        "/paigow.js/",
        "/../secret.txt",
        "/sub/../../secret.txt",
        "/%2e%2e/secret.txt",
        "/%2E%2E/secret.txt",
        "/sub/%2e%2e/%2e%2e/secret.txt",
        "/..%2fsecret.txt",
        "/sub/..%2F..%2Fsecret.txt",
        "/%2e%2e%2fsecret.txt",
        "/sub%5c..%5c..%5csecret.txt",
        "/paigow.js%00.png",
        "/outside-link.txt",
        "/relative-link.txt",
        "/outside-dir/key.txt",
        "/pipe.js",
        "//etc/passwd",
        "/%zz",
        "/paigow.js%2",
        "http://127.0.0.1/paigow.js",
        "*",
    };
    HttpTestClient client(Port());
    for (const std::string& target : refused) {
        SCOPED_TRACE(target);
        const auto answer = client.AnswerTo(WebRequest("GET", target));
        EXPECT_EQ(answer.result_int(), 404u);
        // The `false` keeps parse() from throwing, but value() throws on anything that is not an
        // object, so a body that is not JSON still fails the test.
        EXPECT_EQ(nlohmann::json::parse(answer.body(), nullptr, false).value("error", ""),
                  "NotFound")
            << answer.body();
        // This also fails when an answer repeats the requested path, since several of the targets
        // name secret.txt.
        EXPECT_THAT(answer.body(), ::testing::Not(HasSubstr("secret")));
        // The isolation headers go with served files; a refusal is the service's ordinary JSON
        // answer without them.
        EXPECT_EQ(answer.count("Cross-Origin-Opener-Policy"), 0u);
    }
}

// HEAD gives the headers and length of GET and no body: the next answer on
// the connection follows its header at once.
TEST_F(HttpWebFolderTest, HeadAnswersWithTheLengthAndNoBody) {
    const std::string wasm = testsupport::ReadBytes(Web() / "paigow.wasm");
    // Both requests go out in one piece. The second asks the server to close, which is what ends
    // RawExchange.
    const std::string received = RawExchange(
        Port(), WebRequest("HEAD", "/paigow.wasm") +
                    "GET /notes.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    // The search starts at 1 to skip the status line at 0 and so finds the second answer. Body
    // bytes wrongly sent after the HEAD would lie in front of it, and `head` would no longer end
    // with the blank line.
    const std::size_t second = received.find("HTTP/1.1", 1);
    ASSERT_NE(second, std::string::npos) << received;
    const std::string head = received.substr(0, second);
    EXPECT_TRUE(head.starts_with("HTTP/1.1 200")) << head;
    EXPECT_TRUE(head.ends_with("\r\n\r\n")) << head;
    // The length is the file's, 8 bytes here, although none of them follow.
    EXPECT_THAT(head, HasSubstr("Content-Length: " + std::to_string(wasm.size()) + "\r\n"));
    EXPECT_THAT(head, HasSubstr("Content-Type: application/wasm\r\n"));
    EXPECT_THAT(head, HasSubstr("Cross-Origin-Embedder-Policy: require-corp\r\n"));
    EXPECT_THAT(head, HasSubstr("Cross-Origin-Opener-Policy: same-origin\r\n"));
    // The five bytes of notes.txt come straight after the blank line and are the last on the
    // connection.
    EXPECT_TRUE(received.ends_with("\r\n\r\nnotes")) << received;
}

// The module and its asset package run to megabytes: every byte arrives, in
// order, and the connection serves on.
TEST_F(HttpWebFolderTest, ALargeFileArrivesWhole) {
    // The length is 5243003, an odd number, so a server that sends pieces of an even size has to
    // end with a shorter one.
    std::string bytes(5 * 1024 * 1024 + 123, '\0');
    // A fixed seed gives the same bytes in each run, and random content shows up pieces that are
    // swapped, repeated or left out.
    std::mt19937 random(7);
    for (char& byte : bytes) byte = static_cast<char>(random());
    // The server is already running, so it has to look for files when they are asked for, not list
    // them once at the start.
    WriteWebFile(Web() / "big.data", bytes);
    HttpTestClient client(Port());
    const auto answer = client.AnswerTo(WebRequest("GET", "/big.data"));
    EXPECT_EQ(answer.result_int(), 200u);
    EXPECT_EQ(answer[http::field::content_length], std::to_string(bytes.size()));
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print megabytes on a mismatch.
    EXPECT_TRUE(answer.body() == bytes) << "the file arrived changed";
    // Bytes too many or too few in the large answer would spoil this next one.
    EXPECT_EQ(client.AnswerTo(WebRequest("GET", "/notes.txt")).body(), "notes");
}

// Over TLS the file goes out in the same pieces, through the encryption.
TEST(CloudServeWithWebOverTls, ALargeFileArrivesWhole) {
    const testsupport::ScratchDirectory scratch;
    // 3145735 bytes, again an odd length.
    std::string bytes(3 * 1024 * 1024 + 7, '\0');
    std::mt19937 random(11);
    for (char& byte : bytes) byte = static_cast<char>(random());
    WriteWebFile(scratch / "web" / "paigow.wasm", bytes);
    // This is a copy, so adding --web leaves the shared certificates as they were.
    std::vector<std::string> options = HttpsCertificates::Shared().ServeOptions();
    options.insert(options.end(), {"--web", (scratch / "web").string()});
    HttpTestServer server(R"({"requestsPerMinute": 1000000})", options);
    HttpTestClient client(server.Port(), HttpTestClient::Tls{HttpsCertificates::Shared().Ca()});
    ASSERT_TRUE(client.Send(WebRequest("GET", "/paigow.wasm")));
    const std::optional<HttpTestClient::Response> answer = client.Read();
    ASSERT_TRUE(answer.has_value()) << client.ConnectError();
    EXPECT_EQ(answer->result_int(), 200u);
    EXPECT_EQ((*answer)[http::field::content_type], "application/wasm");
    EXPECT_TRUE(answer->body() == bytes) << "the file arrived changed";
}

// A request that the web folder must not answer, and the status the service gives it.
struct WebRouteCase {
    std::string method;
    std::string target;
    unsigned status;
};

// The service's calls and their refusals are what they were without a web
// folder, a file under a call's path included; files are only read.
TEST_F(HttpWebFolderTest, TheServiceStillAnswersItsOwnPaths) {
    HttpTestClient client(Port());
    const nlohmann::json time = client.Data({"/Client/GetTime", "{}", "", "", ""});
    EXPECT_TRUE(time.contains("Time")) << time;
    // A call's path asked for with GET or HEAD is 405, even where the folder holds a file of that
    // name. A file's path with a method other than those two is 404, as if there were no such
    // file.
    const WebRouteCase routes[] = {
        {"GET", "/Client/GetTime", 405},
        {"HEAD", "/Client/GetTime", 405},
        {"POST", "/paigow.js", 404},
        {"PUT", "/paigow.js", 404},
        {"DELETE", "/index.html", 404},
        {"OPTIONS", "/paigow.js", 404},
        {"GET", "/CloudScript/ExecuteFunction", 405},
    };
    for (const WebRouteCase& route : routes) {
        SCOPED_TRACE(route.method + " " + route.target);
        const std::string start = route.method + " " + route.target + " HTTP/1.1\r\n";
        // An answer to HEAD may announce a length and send no body, and a parser that does not
        // know the method would wait for it. So this case reads the raw bytes and checks the
        // status line only.
        if (route.method == "HEAD") {
            const std::string received =
                RawExchange(Port(), start + "Host: 127.0.0.1\r\nConnection: close\r\n\r\n");
            EXPECT_TRUE(received.starts_with("HTTP/1.1 " + std::to_string(route.status)))
                << received;
            continue;
        }
        // The zero length says outright that no body follows, which matters for methods that
        // usually carry one.
        const std::string raw = start + "Host: 127.0.0.1\r\nContent-Length: 0\r\n\r\n";
        const auto answer = client.AnswerTo(raw);
        EXPECT_EQ(answer.result_int(), route.status) << answer.body();
        // Without these headers the answer is the service's own and not a file from the folder.
        EXPECT_EQ(answer.count("Cross-Origin-Opener-Policy"), 0u);
    }
    // The DELETE above must have left the file as the fixture wrote it.
    EXPECT_EQ(testsupport::ReadBytes(Web() / "index.html"),
              "<!doctype html><title>Pai Gow</title>");
}

// The same request gives index.html when there is a web folder.
TEST(CloudServeWithoutWeb, ServesNoFiles) {
    HttpTestServer server;
    HttpTestClient client(server.Port());
    ASSERT_TRUE(client.Send(WebRequest("GET", "/")));
    const std::optional<HttpTestClient::Response> answer = client.Read();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->result_int(), 404u);
    EXPECT_EQ((*answer)[http::field::content_type], "application/json");
}

struct WebFolderProblem {
    std::string name;
    // A word the refusal names.
    std::string says;
};

// A folder that cannot be served stops serve before it starts, naming it.
TEST(CloudServeWithWeb, RefusesAFolderItCannotServe) {
    const testsupport::ScratchDirectory scratch;
    testsupport::WriteBytes(scratch / "a-file", "not a folder");
    const WebFolderProblem problems[] = {{"no-such-folder", "cannot open the folder"},
                                         {"a-file", "is not a folder"}};
    for (const WebFolderProblem& problem : problems) {
        SCOPED_TRACE(problem.name);
        // The program is run directly, as it is meant to exit by itself and HttpTestServer is for
        // one that stays up.
        const HttpTestProcess::Outcome run =
            HttpTestProcess::Run({"serve", "--listen", "127.0.0.1:0", "--database",
                                  "sqlite:" + (scratch / "never-made.db").string(), "--web",
                                  (scratch / problem.name).string()});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_THAT(run.err, HasSubstr(problem.says));
        EXPECT_THAT(run.err, HasSubstr(problem.name));
        // With no database file made, the folder must have been checked before the database was
        // opened.
        EXPECT_FALSE(fs::exists(scratch / "never-made.db"));
    }
}

}  // namespace
}  // namespace paigow::cloud::test
