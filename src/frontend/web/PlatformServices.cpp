#include "frontend/PlatformServices.h"

#include <emscripten.h>

// EM_ASM names its arguments $0, $1, ...
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

#include <memory>
#include <utility>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/UrlOpener.h"
#include "platform/HttpCloudTransport.h"
#include "platform/web/BrowserNetworkState.h"
#include "platform/web/BrowserUrlOpener.h"
#include "platform/web/FetchHttpClient.h"
#include "save/CloudTransport.h"

// The browser's answers: a cloud server over fetch (the service itself does
// not fit in a page), window.open, no reminders, and a file system that is
// kept in IndexedDB once the page asks.
namespace paigow::frontend {

void PlatformServices::ProvideOnline(engine::Context& context, LaunchOptions& options,
                                     const std::filesystem::path&, const engine::Log& log) {
    // Without a server the game plays offline, as the desktop does when it
    // cannot reach one.
    if (!options.cloudUrl) {
        log.Info("No cloud server given: playing offline");
        return;
    }
    const auto& network = context.Provide<platform::BrowserNetworkState>(
        std::make_unique<platform::BrowserNetworkState>());
    context.Provide<save::CloudTransport>(std::make_unique<platform::HttpCloudTransport>(
        std::make_unique<platform::FetchHttpClient>(context.Service<engine::MainThreadQueue>()),
        *options.cloudUrl, &network));
}

std::unique_ptr<engine::UrlOpener> PlatformServices::MakeUrlOpener(const engine::Log&) {
    return std::make_unique<platform::BrowserUrlOpener>();
}

void PlatformServices::InstallNotifications(engine::Context&, const std::filesystem::path&,
                                            std::optional<int>) {
    // A page cannot remind a player who has closed it.
}

bool PlatformServices::HandOverTap(const std::filesystem::path&, int, std::string& reason) {
    reason = "a page opens no other game";
    return false;
}

engine::SqliteKeyValueStore::Options PlatformServices::StoreOptions() {
    engine::SqliteKeyValueStore::Options options;
    // The page's memory file system has no shared memory for a write-ahead log.
    options.writeAheadLog = false;
    // The page keeps the folder in IndexedDB only when asked (web/pre.js).
    options.afterDurableWrite = [] { EM_ASM({ Module.paigowKeepFiles(); }); };
    return options;
}

}  // namespace paigow::frontend
