/*
 * Runs the paigow-cloud program: Run sends "serve" to Serve and all else to Operate, and both let
 * Parse split the leading options from the words after them. Serve checks its options, loads
 * settings, TLS and web folder, and hands them to ServeUntilStopped, which opens the database and
 * blocks until a stop signal. Operate runs its command twice, first on a DryRunConsole to settle
 * help and usage errors, then on the opened service. Mistakes in the words end with status 2, and
 * whatever fails after that with status 1.
 */
#include "cloud/cli/CloudCommandLine.h"

#include <sys/resource.h>

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <charconv>
#include <csignal>
#include <memory>
#include <ostream>
#include <thread>

#include "cloud/CloudService.h"
#include "cloud/CloudSettings.h"
#include "cloud/OperatorCommandLine.h"
#include "cloud/cli/DryRunConsole.h"
#include "cloud/cli/OutboxWorker.h"
#include "cloud/cli/ServedPages.h"
#include "cloud/http/HttpServer.h"
#include "cloud/http/ListenAddress.h"
#include "cloud/http/TlsContext.h"
#include "cloud/http/WebFolder.h"

namespace paigow::cloud {

namespace {

// Each name here takes a value; --help takes none and is handled by Parse itself. A new option
// also needs its text in ServeHelp.
constexpr std::string_view ServeOptions[] = {
    "--listen",   "--database", "--settings", "--request-timeout",
    "--tls-cert", "--tls-key",  "--web"};
constexpr std::string_view OperatorOptions[] = {"--database", "--settings"};

// Enough threads to overlap the service's storage waits, few enough that a
// thousand connections share them.
unsigned ServerThreads() {
    // hardware_concurrency may answer 0 when the number is not known, which the clamp turns into
    // 2; a machine with 16 gets 8.
    return std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
}

// Every kept-alive client holds a descriptor; the usual soft limit of 1024
// would refuse the thousandth client while the hard limit allows far more.
void RaiseOpenFileLimit() {
    // Raising the soft limit as far as the hard one needs no privilege. If it fails, the old limit
    // stays and the server starts all the same.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

// Takes digits only, through to the end of the text: "30" gives 30 seconds, while "30s" stops
// short of the end and is refused. "0" and "-5" parse but fall below 1, and a number too large for
// an int comes back as an error.
std::optional<std::chrono::seconds> ParseSeconds(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || stop != end || value < 1) return std::nullopt;
    return std::chrono::seconds(value);
}

// Ends the text with exactly the newline it has or one added, so help texts and one-line answers
// both come out whole. Empty text prints nothing.
void Print(std::ostream& out, const std::string& text) {
    out << text;
    if (!text.empty() && text.back() != '\n') out << '\n';
    out << std::flush;
}

// Without a file the settings keep their defaults, and that counts as success. A failure is
// reported here, so callers only have to return their status.
bool LoadSettings(const std::optional<std::string>& file, CloudSettings& settings,
                  std::ostream& err) {
    if (!file) return true;
    std::string error;
    if (CloudSettings::Load(*file, settings, error)) return true;
    err << "paigow-cloud: " << error << '\n';
    return false;
}

// Serves until SIGTERM or SIGINT; 0 once the server and the database are
// closed, 1 when either cannot be opened. tls: null for plain HTTP; web:
// null when no web folder is served.
int ServeUntilStopped(const boost::asio::ip::tcp::endpoint& where, const std::string& database,
                      CloudSettings settings, const HttpLimits& limits, TlsContext* tls,
                      const WebFolder* web, CloudCommandLine::Streams streams) {
    // Before anything can stop the server, so that a stop asked for at any
    // moment of the start-up is kept and then honoured.
    boost::asio::io_context signals;
    boost::asio::signal_set stopSignals(signals, SIGTERM, SIGINT);
    // The handler is empty because the wait itself is what matters: it is the only work in this
    // context, so signals.run() below returns once a signal has completed it.
    stopSignals.async_wait([](const boost::system::error_code&, int) {});
    // A client or log reader that goes away must not end the server.
    std::signal(SIGPIPE, SIG_IGN);
    RaiseOpenFileLimit();

    std::string error;
    // Both copies are taken before settings is moved into the service. The pages and the CORS
    // policy still need them afterwards, and pageSettings is declared before the pages so that it
    // outlives them.
    const CloudSettings pageSettings = settings;
    const std::chrono::seconds outboxInterval = settings.outboxInterval;
    const std::unique_ptr<CloudService> service =
        CloudService::Open(database, std::move(settings), error);
    if (!service) {
        streams.err << "paigow-cloud serve: " << error << '\n';
        return 1;
    }
    const auto pages = ServedPages::Make(*service, pageSettings, error);
    if (!pages) {
        streams.err << "paigow-cloud serve: " << error << '\n';
        return 1;
    }
    // The server gets bare pointers in the same order; pages keeps the ownership and must stay
    // alive as long as the server.
    std::vector<SidePage*> asked;
    for (const std::unique_ptr<SidePage>& page : *pages) asked.push_back(page.get());
    // Declared after the service and the pages, so that it stops before they
    // go and the database closes.
    HttpServer server(*service, limits, streams.err, std::move(asked), tls, web,
                      CorsPolicy(pageSettings.corsOrigins));
    if (!server.Start(where, ServerThreads(), error)) {
        streams.err << "paigow-cloud serve: " << error << '\n';
        return 1;
    }
    // Stopped before the server, so no revocation is cut off by the
    // database closing under it.
    std::optional<OutboxWorker> outbox;
    // Started only once the server is listening, so a failed start sends nothing. The optional
    // lets the worker be ended by hand below, ahead of server.Stop().
    outbox.emplace(*service, outboxInterval, streams.err);
    // LocalEndpoint gives the port really bound, which differs from the one asked for when that
    // was 0. The line is flushed at once, so a script waiting for it is not held up by buffering.
    streams.out << "listening on " << ListenAddress::Format(server.LocalEndpoint()) << std::endl;
    // Blocks this thread until SIGTERM or SIGINT. One that came during the start-up has already
    // been caught by the signal set, and then this returns straight away.
    signals.run();
    // Joins the worker's thread, so after this line no outbox round is using the service. The
    // pages and the service themselves go only when the function returns, in reverse order of
    // declaration.
    outbox.reset();
    server.Stop();
    return 0;
}

}  // namespace

// "serve" counts only as the first word. In "--database DB serve" the whole line goes to Operate,
// which refuses serve as an unknown operator command. Help that was asked for goes to out with
// status 0; the same text for an empty line goes to err with status 2.
int CloudCommandLine::Run(std::span<const std::string> args, Streams streams) {
    if (args.empty()) {
        streams.err << Usage();
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        streams.out << Usage();
        return 0;
    }
    if (args[0] == "serve") return Serve(args.subspan(1), streams);
    return Operate(args, streams);
}

// The map compares with std::less<>, so a string_view is looked up without building a string.
// Nullopt means the option was not given, which differs from one given an empty value.
std::optional<std::string> CloudCommandLine::Options::Value(std::string_view name) const {
    const auto found = values.find(name);
    if (found == values.end()) return std::nullopt;
    return found->second;
}

// Reads options up to the first word that does not begin with "--". From "--database DB title-data
// set K V --internal" it takes --database with the value DB, and leaves the five words from
// title-data on untouched, --internal included. On failure error is set and options may be partly
// filled; on success error is left as it was.
bool CloudCommandLine::Parse(std::span<const std::string> args,
                             std::span<const std::string_view> known, Options& options,
                             std::string& error) {
    std::size_t i = 0;
    for (; i < args.size() && args[i].starts_with("--"); ++i) {
        if (args[i] == "--help") {
            options.help = true;
        } else if (std::find(known.begin(), known.end(), args[i]) == known.end()) {
            error = "unknown option '" + args[i] + "'";
            return false;
        } else if (i + 1 == args.size()) {
            error = args[i] + " needs a value";
            return false;
        } else {
            // The next word is the value whatever it looks like, so "--database --help" names a
            // database called "--help". An option given twice keeps its last value.
            options.values[args[i]] = args[i + 1];
            ++i;
        }
    }
    options.words.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    return true;
}

// Checks run from the cheapest to the costliest: first the words themselves, with status 2, then
// the files they name, with status 1. The database is not touched until all of them have passed.
int CloudCommandLine::Serve(std::span<const std::string> args, Streams streams) {
    Options options;
    std::string error;
    // Serve takes no plain words, but when help is asked for they are let through and ignored. An
    // empty error below means that Parse succeeded and a stray word is the cause, so words.front()
    // exists there.
    if (!Parse(args, ServeOptions, options, error) || (!options.help && !options.words.empty())) {
        streams.err << "paigow-cloud serve: "
                    << (error.empty() ? "unexpected '" + options.words.front() + "'" : error)
                    << "\n\n"
                    << ServeHelp();
        return 2;
    }
    if (options.help) {
        streams.out << ServeHelp();
        return 0;
    }
    const std::optional<std::string> listen = options.Value("--listen");
    const std::optional<std::string> database = options.Value("--database");
    if (!listen || !database) {
        streams.err << "paigow-cloud serve: --listen and --database are needed\n\n" << ServeHelp();
        return 2;
    }
    const std::optional<std::string> certificate = options.Value("--tls-cert");
    const std::optional<std::string> key = options.Value("--tls-key");
    // Both or neither: from here on a certificate implies a key, which is why the code below tests
    // only certificate before it reads *key.
    if (certificate.has_value() != key.has_value()) {
        streams.err << "paigow-cloud serve: --tls-cert and --tls-key go together\n\n"
                    << ServeHelp();
        return 2;
    }
    const auto where = ListenAddress::Parse(*listen, error);
    // Whether an address is allowed depends on TLS, so the pair of TLS options has to be settled
    // first. Both calls explain a refusal through the same error text.
    if (!where || !HttpServer::MayListenOn(*where, certificate.has_value(), error)) {
        streams.err << "paigow-cloud serve: --listen " << *listen << ": " << error << '\n';
        return 2;
    }
    HttpLimits limits;
    if (const auto seconds = options.Value("--request-timeout")) {
        const auto timeout = ParseSeconds(*seconds);
        if (!timeout) {
            streams.err << "paigow-cloud serve: --request-timeout takes a whole number of "
                           "seconds, at least 1\n";
            return 2;
        }
        limits.requestTimeout = *timeout;
    }
    CloudSettings settings;
    if (!LoadSettings(options.Value("--settings"), settings, streams.err)) return 1;
    // The body limit comes from the settings, so it can be filled in only after they have loaded
    // and before they are moved away below.
    limits.maxBodyBytes = settings.maxBodyBytes;
    // Stays null without a certificate, which means plain HTTP. This function owns tls and web,
    // and both outlive the server because ServeUntilStopped only borrows them until it returns.
    std::unique_ptr<TlsContext> tls;
    if (certificate) {
        tls = TlsContext::Load(*certificate, *key, error);
        if (!tls) {
            streams.err << "paigow-cloud serve: TLS: " << error << '\n';
            return 1;
        }
    }
    std::unique_ptr<WebFolder> web;
    if (const auto folder = options.Value("--web")) {
        web = WebFolder::Open(*folder, error);
        if (!web) {
            streams.err << "paigow-cloud serve: --web: " << error << '\n';
            return 1;
        }
    }
    return ServeUntilStopped(*where, *database, std::move(settings), limits, tls.get(), web.get(),
                             streams);
}

// Gives status 2 for a wrong form and 1 for a command the console refused. The dry run makes the
// difference, since both come back from OperatorCommandLine::Run as a Result that is not ok.
int CloudCommandLine::Operate(std::span<const std::string> args, Streams streams) {
    Options options;
    std::string error;
    if (!Parse(args, OperatorOptions, options, error)) {
        streams.err << "paigow-cloud: " << error << "\n\n" << Usage();
        return 2;
    }
    // Only a --help ahead of the command lands here and prints the whole usage. In "gift --help"
    // it is one of the words, and the dry run answers it with gift's own usage.
    if (options.help) {
        streams.out << Usage();
        return 0;
    }
    DryRunConsole dryRun;
    const OperatorConsole::Result form = OperatorCommandLine::Run(dryRun, options.words);
    // The console was not reached, so the answer is complete: a help text when ok, otherwise a
    // usage error. An empty list of words ends here as well, refused with "no command given".
    if (!dryRun.Reached()) {
        Print(form.ok ? streams.out : streams.err, form.text);
        return form.ok ? 0 : 2;
    }
    // Asked for only now, so that help and usage errors work without a database. words.front() is
    // there to be named, because a command reached the dry-run console.
    const std::optional<std::string> database = options.Value("--database");
    if (!database) {
        streams.err << "paigow-cloud " << options.words.front()
                    << ": --database sqlite:PATH or postgresql://... is needed before the "
                       "command\n";
        return 2;
    }
    CloudSettings settings;
    if (!LoadSettings(options.Value("--settings"), settings, streams.err)) return 1;
    const std::unique_ptr<CloudService> service =
        CloudService::Open(*database, std::move(settings), error);
    if (!service) {
        streams.err << "paigow-cloud: " << error << '\n';
        return 1;
    }
    // The same words passed the form check above, so they reach the real console now. This is
    // where the values are judged: "gift ID 0" has the right form, and is refused here with status
    // 1.
    const OperatorConsole::Result result =
        OperatorCommandLine::Run(service->Operator(), options.words);
    Print(result.ok ? streams.out : streams.err, result.text);
    return result.ok ? 0 : 1;
}

// The operator part comes from the command table, so a new command appears here by itself. Help()
// begins with "usage:", which completes the line to "Operator usage: ...".
std::string CloudCommandLine::Usage() {
    return "Usage:\n"
           "  paigow-cloud serve --listen HOST:PORT --database DB [--settings FILE]\n"
           "                     [--tls-cert FILE --tls-key FILE] [--web DIR]\n"
           "  paigow-cloud --database DB [--settings FILE] COMMAND [ARGS...]\n"
           "DB: sqlite:PATH (one file), or a PostgreSQL URL (postgresql://USER@HOST/NAME)\n"
           "that several servers may share.\n"
           "\n"
           "The game's cloud account service. 'serve' answers game clients over HTTP,\n"
           "or HTTPS with a certificate; the operator commands read and change the same\n"
           "database directly, and may run while it is served.\n"
           "\n"
           "Operator " +
           OperatorCommandLine::Help() +
           "\n'paigow-cloud serve --help' and 'paigow-cloud COMMAND --help' describe one "
           "command.\n"
           "Exit status: 0 done, 1 refused or failed, 2 a usage error.\n";
}

// Printed for help and also after most usage errors of serve. It describes ports, exit status and
// the ready line that scripts may depend on, so it has to change along with the behaviour it
// describes.
std::string CloudCommandLine::ServeHelp() {
    return "Usage: paigow-cloud serve --listen HOST:PORT --database DB "
           "[--settings FILE]\n"
           "                          [--request-timeout SECONDS]\n"
           "                          [--tls-cert FILE --tls-key FILE] [--web DIR]\n"
           "Answers game clients over HTTP/1.1, or over TLS, until SIGTERM or SIGINT; then\n"
           "it finishes the requests being answered, closes the database and exits with\n"
           "status 0.\n"
           "  --listen HOST:PORT       where to listen: a numeric address or localhost;\n"
           "                           port 0 picks a free port. Plain HTTP listens on a\n"
           "                           loopback address only (127.0.0.1, [::1] or\n"
           "                           localhost); with TLS any address will do\n"
           "                           (0.0.0.0, [::], a machine's own address).\n"
           "  --database DB            the service's database: sqlite:PATH, made when\n"
           "                           absent, or postgresql://USER@HOST/NAME, its tables\n"
           "                           made when absent\n"
           "  --settings FILE          the service's settings, JSON, every field optional\n"
           "  --request-timeout SECONDS\n"
           "                           how long a client may take to send a whole request,\n"
           "                           or stay silent between requests (default 30)\n"
           "  --tls-cert FILE          TLS: the server's certificate chain, PEM, its own\n"
           "                           certificate first\n"
           "  --tls-key FILE           TLS: the certificate's private key, PEM, without a\n"
           "                           passphrase\n"
           "  --web DIR                also hands out the game's web build: GET and HEAD of\n"
           "                           any other path answer with that file of DIR (\"/\"\n"
           "                           is DIR/index.html), never one outside it, never a\n"
           "                           folder; each answer isolates the page from other\n"
           "                           sites (COOP, COEP), as the build's threads need\n"
           "A web build served from another site may call only from the origins named in\n"
           "the settings' corsOrigins (\"https://game.example.org\"; none by default).\n"
           "Over TLS (1.2 or newer) the handshake must be done within 10 s of the\n"
           "connection. A certificate or key that cannot be read, or that do not belong\n"
           "together, stop the server before it starts (status 1).\n"
           "When ready it prints one line, \"listening on HOST:PORT\", with the real port.\n"
           "Standard error gets one line per request: method, path, status and duration.\n";
}

}  // namespace paigow::cloud
