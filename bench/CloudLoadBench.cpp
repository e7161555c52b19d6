// How paigow-cloud serve holds up under many players at once: a thousand
// kept-alive connections, each a player logging in, reading and writing its
// save and asking for its purchase segment, round and round for a fixed
// time. Prints requests per second, the latency percentiles and the
// server's memory, sampled through the run, so that one can see whether it
// grows with the number of requests rather than with the number of players.
//
//   bench_cloudloadbench [--database sqlite:PATH | postgresql://...]
//                        [--connections N] [--seconds S] [--threads T] [--pause-ms P]
//                        [--server PATH] [--server-log FILE]
//
// Without --database the server gets a SQLite file in a temporary folder.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/ScratchDirectory.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using Clock = std::chrono::steady_clock;

struct Options {
    std::string database;
    std::string server = PAIGOW_CLOUD_PROGRAM;
    int connections = 1000;
    int seconds = 20;
    int threads = 2;
    // How long a player waits between its calls (a game calls far less
    // often than this); 0 sends each call as the last is answered, which
    // measures the server's throughput rather than a game's latency.
    int pauseMilliseconds = 1000;
    // Where the server's standard error goes (a line per request).
    std::string serverLog = "/dev/null";
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (i + 1 >= argc) return false;
        const std::string value = argv[++i];
        if (name == "--database") {
            options.database = value;
        } else if (name == "--server") {
            options.server = value;
        } else if (name == "--connections") {
            options.connections = std::max(1, std::atoi(value.c_str()));
        } else if (name == "--seconds") {
            options.seconds = std::max(1, std::atoi(value.c_str()));
        } else if (name == "--server-log") {
            options.serverLog = value;
        } else if (name == "--pause-ms") {
            options.pauseMilliseconds = std::max(0, std::atoi(value.c_str()));
        } else if (name == "--threads") {
            options.threads = std::max(1, std::atoi(value.c_str()));
        } else {
            return false;
        }
    }
    return true;
}

// One field of /proc/<pid>/status, in kB; 0 when the process is gone.
long StatusKilobytes(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    }
    return 0;
}

// paigow-cloud serve on 127.0.0.1, its request lines thrown away.
class Server {
public:
    Server(const Options& options, const std::string& database,
           const std::filesystem::path& settings) {
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe failed");
        pid = fork();
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            const int quiet = open(options.serverLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(quiet, STDERR_FILENO);
            close(out[0]);
            execl(options.server.c_str(), options.server.c_str(), "serve", "--listen",
                  "127.0.0.1:0", "--database", database.c_str(), "--settings", settings.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        std::string line;
        char c = 0;
        while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        const std::string prefix = "listening on 127.0.0.1:";
        if (line.rfind(prefix, 0) != 0) {
            Stop();
            throw std::runtime_error("the server did not start (try the same command by hand)");
        }
        port = static_cast<unsigned short>(std::stoi(line.substr(prefix.size())));
    }
    ~Server() { Stop(); }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    void Stop() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
    }

    pid_t pid = -1;
    unsigned short port = 0;
};

// One player on one kept-alive connection, one call at a time.
class Player : public std::enable_shared_from_this<Player> {
public:
    Player(asio::io_context& io, asio::ip::tcp::endpoint server, std::string device,
           Clock::time_point start, Clock::time_point deadline,
           std::chrono::milliseconds pauseBetweenCalls)
        : begin(start),
          stream(io),
          timer(io),
          where(server),
          deviceId(std::move(device)),
          end(deadline),
          pause(pauseBetweenCalls),
          random(std::hash<std::string>{}(deviceId)) {}

    // Connects at once, and makes its first call after a random share of
    // one pause: players come in over a while, not all in the same instant.
    void Start() {
        stream.async_connect(where, [self = shared_from_this()](beast::error_code error) {
            if (error) {
                ++self->failures;
                return;
            }
            std::uniform_int_distribution<long> wait(0, self->pause.count());
            self->timer.expires_after(std::chrono::milliseconds(wait(self->random)));
            self->timer.async_wait([self](beast::error_code late) {
                if (late) return self->Fail();
                self->Next();
            });
        });
    }

    std::vector<std::uint32_t> latencies;  // microseconds
    // When each call was sent, in milliseconds from the start of the run.
    std::vector<std::uint32_t> sentAt;
    long failures = 0;

private:
    enum class Step { Login, GetUserData, UpdateUserData, Segment };

    void Next() {
        if (Clock::now() >= end) {
            beast::error_code ignored;
            stream.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
            return;
        }
        request = {};
        request.version(11);
        request.method(http::verb::post);
        request.set(http::field::host, "127.0.0.1");
        request.set(http::field::content_type, "application/json");
        request.keep_alive(true);
        if (step != Step::Login) request.set("X-Authorization", ticket);
        switch (step) {
            case Step::Login:
                request.target("/Client/LoginWithAndroidDeviceID");
                request.body() = nlohmann::json{
                    {"AndroidDeviceId", deviceId},
                    {"AndroidDevice", "Bench Phone"},
                    {"CreateAccount",
                     true}}.dump();
                break;
            case Step::GetUserData:
                request.target("/Client/GetUserData");
                request.body() = "{}";
                break;
            case Step::UpdateUserData:
                request.target("/Client/UpdateUserData");
                request.body() =
                    nlohmann::json{{"Data", {{"SaveData", std::string(200, 'a' + saves++ % 26)}}}}
                        .dump();
                break;
            case Step::Segment:
                request.target("/CloudScript/ExecuteFunction");
                request.body() = nlohmann::json{
                    {"FunctionName", "GetPurchaseSegment"},
                    {"FunctionParameter", {{"playerID", playerId}}},
                    {"GeneratePlayStreamEvent",
                     false}}.dump();
                break;
        }
        request.prepare_payload();
        sent = Clock::now();
        http::async_write(stream, request,
                          [self = shared_from_this()](beast::error_code error, std::size_t) {
                              if (error) return self->Fail();
                              self->Read();
                          });
    }

    void Read() {
        response = {};
        http::async_read(stream, buffer, response,
                         [self = shared_from_this()](beast::error_code error, std::size_t) {
                             if (error) return self->Fail();
                             self->Answered();
                         });
    }

    void Answered() {
        latencies.push_back(static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent).count()));
        sentAt.push_back(static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(sent - begin).count()));
        if (response.result_int() != 200) {
            ++failures;
        } else if (step == Step::Login) {
            const nlohmann::json data = nlohmann::json::parse(response.body(), nullptr, false);
            if (data.is_object() && data.contains("data")) {
                ticket = data["data"].value("SessionTicket", "");
                playerId = data["data"].value("PlayFabId", "");
            }
        }
        step = static_cast<Step>((static_cast<int>(step) + 1) % 4);
        if (!response.keep_alive()) return Fail();
        if (pause.count() == 0) return Next();
        // Spread from half to one and a half pauses, so that the players
        // do not all call in step.
        std::uniform_int_distribution<long> wait(pause.count() / 2, pause.count() * 3 / 2);
        timer.expires_after(std::chrono::milliseconds(wait(random)));
        timer.async_wait([self = shared_from_this()](beast::error_code error) {
            if (error) return self->Fail();
            self->Next();
        });
    }

    void Fail() {
        ++failures;
        // A player whose connection broke stops; the count says how many.
    }

    Clock::time_point begin;
    beast::tcp_stream stream;
    asio::steady_timer timer;
    asio::ip::tcp::endpoint where;
    std::string deviceId;
    Clock::time_point end;
    std::chrono::milliseconds pause;
    std::minstd_rand random;
    Step step = Step::Login;
    std::string ticket;
    std::string playerId;
    int saves = 0;
    Clock::time_point sent;
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    http::response<http::string_body> response;
};

double Percentile(const std::vector<std::uint32_t>& sorted, double share) {
    if (sorted.empty()) return 0;
    const auto at = static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1));
    return static_cast<double>(sorted[at]) / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::cerr << "usage: bench_cloudloadbench [--database sqlite:PATH|postgresql://...] "
                     "[--connections N] [--seconds S] [--threads T] [--pause-ms P] [--server PATH] "
                     "[--server-log FILE]\n";
        return 2;
    }
    // A socket per player, beside the usual few files.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    paigow::testsupport::ScratchDirectory scratch;
    const std::string database =
        options.database.empty() ? "sqlite:" + (scratch / "cloud.db").string() : options.database;
    // Every player is one session far busier than a game: the service's
    // default allowance per session would answer most of them 429.
    const std::filesystem::path settings = scratch / "settings.json";
    std::ofstream(settings) << nlohmann::json{{"requestsPerMinute", 1000000000},
                                              {"receiptKeyFile",
                                               (scratch / "receipt.key").string()}}
                                   .dump();

    try {
        Server server(options, database, settings);
        std::cout << "server pid " << server.pid << " on port " << server.port << ", "
                  << options.connections << " connections for " << options.seconds << " s, "
                  << options.threads << " client threads, " << options.pauseMilliseconds
                  << " ms between a player's calls\n";

        asio::io_context io;
        const asio::ip::tcp::endpoint where(asio::ip::make_address("127.0.0.1"), server.port);
        const Clock::time_point start = Clock::now();
        const Clock::time_point end = start + std::chrono::seconds(options.seconds);
        std::vector<std::shared_ptr<Player>> players;
        for (int i = 0; i < options.connections; ++i) {
            players.push_back(std::make_shared<Player>(
                io, where, "bench-" + std::to_string(getpid()) + "-" + std::to_string(i), start,
                end, std::chrono::milliseconds(options.pauseMilliseconds)));
            players.back()->Start();
        }

        std::atomic<bool> done{false};
        std::vector<long> rssSamples;
        std::thread sampler([&] {
            while (!done) {
                rssSamples.push_back(StatusKilobytes(server.pid, "VmRSS"));
                for (int tick = 0; tick < 10 && !done; ++tick) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
            }
        });
        std::vector<std::thread> threads;
        for (int i = 0; i < options.threads; ++i) threads.emplace_back([&io] { io.run(); });
        for (std::thread& thread : threads) thread.join();
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        done = true;
        sampler.join();
        const long peak = StatusKilobytes(server.pid, "VmHWM");

        // The first seconds are every player's first login; after them the
        // run is what a steady crowd of players costs.
        const std::uint32_t steadyFrom =
            static_cast<std::uint32_t>(std::min(5000, options.seconds * 1000 / 4));
        std::vector<std::uint32_t> all;
        std::vector<std::uint32_t> steady;
        long failures = 0;
        for (const auto& player : players) {
            all.insert(all.end(), player->latencies.begin(), player->latencies.end());
            for (std::size_t i = 0; i < player->latencies.size(); ++i) {
                if (player->sentAt[i] >= steadyFrom) steady.push_back(player->latencies[i]);
            }
            failures += player->failures;
        }
        std::sort(all.begin(), all.end());
        std::sort(steady.begin(), steady.end());
        std::printf("requests %zu in %.1f s: %.0f per second, %ld failed\n", all.size(), elapsed,
                    static_cast<double>(all.size()) / elapsed, failures);
        std::printf("latency p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", Percentile(all, 0.50),
                    Percentile(all, 0.99), all.empty() ? 0.0 : all.back() / 1000.0);
        std::printf("after the first %.1f s: %zu requests, p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                    steadyFrom / 1000.0, steady.size(), Percentile(steady, 0.50),
                    Percentile(steady, 0.99), steady.empty() ? 0.0 : steady.back() / 1000.0);
        std::printf("server VmHWM %ld kB; VmRSS each second (kB):", peak);
        for (long sample : rssSamples) std::printf(" %ld", sample);
        std::printf("\n");
        return failures == 0 ? 0 : 1;
    } catch (const std::exception& failure) {
        std::cerr << "bench_cloudloadbench: " << failure.what() << "\n";
        return 1;
    }
}
