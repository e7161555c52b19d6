#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/MemoryKeyValueStore.h"
#include "engine/ScratchDirectory.h"
#include "engine/SqliteKeyValueStore.h"

namespace paigow::engine::test {

// How each store comes back after the app restarts: the memory store is the
// same object, the SQLite store is opened again from its file, so only what
// was committed is there.
struct MemoryBackend {
    static std::unique_ptr<KeyValueStore> Reopen(std::unique_ptr<KeyValueStore> current,
                                                 const std::filesystem::path&, Log&) {
        return current ? std::move(current) : std::make_unique<MemoryKeyValueStore>();
    }
};

struct SqliteBackend {
    static std::unique_ptr<KeyValueStore> Reopen(std::unique_ptr<KeyValueStore> current,
                                                 const std::filesystem::path& file, Log& log) {
        current.reset();
        return std::make_unique<SqliteKeyValueStore>(file, log);
    }
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend>;

// One store of the backend in a fresh folder, with a log that keeps its lines.
template <typename Backend>
class KeyValueStoreFixture : public ::testing::Test {
protected:
    KeyValueStoreFixture() { Reopen(); }
    void Reopen() { store = Backend::Reopen(std::move(store), directory / "prefs.db", log); }

    testsupport::ScratchDirectory directory;
    std::shared_ptr<CapturingLogSink> sink = std::make_shared<CapturingLogSink>();
    Log log{sink};
    std::unique_ptr<KeyValueStore> store;
};

}  // namespace paigow::engine::test
