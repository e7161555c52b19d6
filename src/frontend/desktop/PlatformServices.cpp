#include "frontend/PlatformServices.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/Context.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/UrlOpener.h"
#include "frontend/LaunchOptions.h"
#include "platform/CurlHttpClient.h"
#include "platform/DesktopNotificationHandler.h"
#include "platform/DesktopSocialSignIn.h"
#include "platform/HttpCloudTransport.h"
#include "platform/InProcessCloudTransport.h"
#include "platform/NetworkManagerMonitor.h"
#include "platform/XdgUrlOpener.h"
#include "save/CloudTransport.h"
#include "save/ISocialSignIn.h"
#include "save/IpStackAPI.h"

// The desktop's answers: libcurl, the service in the data folder or a server,
// NetworkManager, xdg-open and the notifier beside the game.
namespace paigow::frontend {

namespace {

// "https://host:port" of a server's URL.
std::string OriginOf(const std::string& url) {
    const std::size_t hostStart = url.find("://");
    return url.substr(0, hostStart == std::string::npos ? 0 : url.find('/', hostStart + 3));
}

// The web requests to the cloud server trust the authority named at launch.
platform::CurlHttpClient::Options ClientOptions(const LaunchOptions& options) {
    platform::CurlHttpClient::Options client;
    client.caFile = options.cloudCa;
    return client;
}

// The cloud service the game calls: the server named at launch or in the
// environment, else the service in the data folder.
void ProvideCloudTransport(engine::Context& context, LaunchOptions& options,
                           const std::filesystem::path& dataFolder, const engine::Log& log) {
    const auto variable = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const std::string complaint = CommandLine::ApplyEnvironment(
        options, variable(CommandLine::CloudVariable), variable(CommandLine::CloudCaVariable));
    if (!complaint.empty()) log.Error(complaint + "; the service in the data folder is used");
    engine::MainThreadQueue& queue = context.Service<engine::MainThreadQueue>();
    if (!options.cloudUrl) {
        if (auto local = platform::InProcessCloudTransport::Open(dataFolder, queue, log))
            context.Provide<save::CloudTransport>(std::move(local));
        return;
    }
    if (!options.cloudUrl->starts_with("https://") &&
        !platform::HttpCloudTransport::IsLoopback(*options.cloudUrl))
        log.Warning(
            "The cloud server is called without TLS: session tickets cross the network "
            "in the clear");
    const platform::CurlHttpClient::Options client = ClientOptions(options);
    // Made first, so that it outlives the transport that asks it.
    const auto& network = context.Provide<platform::NetworkManagerMonitor>(
        std::make_unique<platform::NetworkManagerMonitor>());
    context.Provide<save::CloudTransport>(std::make_unique<platform::HttpCloudTransport>(
        std::make_unique<platform::CurlHttpClient>(queue, log, client), *options.cloudUrl,
        &network));
}

// Logged out, the trusted clock asks the location lookup of the server the
// game plays against, when the player has a key for it (a secret: taken from
// the environment only, never from the command line where others can read it).
void ConfigureLocationLookup(engine::Context& context, const LaunchOptions& options,
                             const engine::Log& log) {
    const char* key = std::getenv(CommandLine::LocationKeyVariable);
    if (!options.cloudUrl || key == nullptr) return;
    const std::string origin = OriginOf(*options.cloudUrl);
    const platform::CurlHttpClient::Options client = ClientOptions(options);
    context.Provide<engine::HttpClient>(std::make_unique<platform::CurlHttpClient>(
        context.Service<engine::MainThreadQueue>(), log, client));
    context.Service<save::IpStackAPI>().Configure({origin, key});
}

// Facebook and Apple sign in through the providers the cloud server hosts,
// in the system browser. The service in the data folder hosts none: there
// the buttons' sign-in fails and the device identifier stays the login.
void ProvideSocialSignIn(engine::Context& context, const LaunchOptions& options,
                         const engine::Log& log) {
    if (!options.cloudUrl) return;
    const std::string origin = OriginOf(*options.cloudUrl);
    const platform::CurlHttpClient::Options client = ClientOptions(options);
    context.Provide<save::ISocialSignIn>(std::make_unique<platform::DesktopSocialSignIn>(
        context,
        std::make_unique<platform::CurlHttpClient>(context.Service<engine::MainThreadQueue>(), log,
                                                   client),
        platform::DesktopSocialSignIn::HostedAt(origin), [&context](const std::string& page) {
            auto* opener = context.Find<engine::UrlOpener>();
            return opener != nullptr && opener->Open(page);
        }));
}

}  // namespace

void PlatformServices::ProvideOnline(engine::Context& context, LaunchOptions& options,
                                     const std::filesystem::path& dataFolder,
                                     const engine::Log& log) {
    ProvideCloudTransport(context, options, dataFolder, log);
    ConfigureLocationLookup(context, options, log);
    ProvideSocialSignIn(context, options, log);
}

std::unique_ptr<engine::UrlOpener> PlatformServices::MakeUrlOpener(const engine::Log& log) {
    return std::make_unique<platform::XdgUrlOpener>(log);
}

void PlatformServices::InstallNotifications(engine::Context& context,
                                            const std::filesystem::path& dataFolder,
                                            std::optional<int> openedBy) {
    platform::DesktopNotificationHandler::Install(context, dataFolder, openedBy);
}

bool PlatformServices::HandOverTap(const std::filesystem::path& dataFolder, int notification,
                                   std::string& reason) {
    return platform::DesktopNotificationHandler::HandOverTap(dataFolder, notification, &reason);
}

engine::SqliteKeyValueStore::Options PlatformServices::StoreOptions() {
    return {};
}

}  // namespace paigow::frontend
