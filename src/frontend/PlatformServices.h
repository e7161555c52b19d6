#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/SqliteKeyValueStore.h"
#include "frontend/LaunchOptions.h"

namespace paigow::engine {
class Context;
class Log;
class UrlOpener;
}  // namespace paigow::engine

namespace paigow::frontend {

// What the game asks of the machine it runs on, apart from SDL: where the
// cloud service is and how to reach it, links, reminders and how the save is
// kept. The desktop's answers (libcurl, the service in the data folder,
// NetworkManager, xdg-open, the notifier beside the game) and the browser's
// (fetch, a server only, window.open, no reminders, a file system kept in
// IndexedDB) are two files of this class; the build takes one.
class PlatformServices {
public:
    // The cloud service the game calls, the location lookup and the social
    // sign-in. options may be completed from the environment.
    static void ProvideOnline(engine::Context& context, LaunchOptions& options,
                              const std::filesystem::path& dataFolder, const engine::Log& log);
    static std::unique_ptr<engine::UrlOpener> MakeUrlOpener(const engine::Log& log);
    static void InstallNotifications(engine::Context& context,
                                     const std::filesystem::path& dataFolder,
                                     std::optional<int> openedBy);
    // Hands the notification that opened this start to the game already
    // running on the data folder; false (and why) when it could not.
    static bool HandOverTap(const std::filesystem::path& dataFolder, int notification,
                            std::string& reason);
    static engine::SqliteKeyValueStore::Options StoreOptions();
};

}  // namespace paigow::frontend
