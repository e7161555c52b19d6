// What a durable set costs on this machine's disk, against a read and against
// the in-memory store. A round of play writes a handful of keys (balance,
// bets, counters), each one a committed, flushed transaction.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/MemoryKeyValueStore.h"
#include "engine/ScratchDirectory.h"
#include "engine/SqliteKeyValueStore.h"

namespace {

using paigow::engine::CapturingLogSink;
using paigow::engine::Log;
using paigow::engine::MemoryKeyValueStore;
using paigow::engine::SqliteKeyValueStore;
using paigow::testsupport::ScratchDirectory;

// Members are built in this order and destroyed in reverse, so the directory and the log exist
// before the store opens its file and outlast it when it closes.
struct SqliteFixture {
    ScratchDirectory directory;
    Log log{std::make_shared<CapturingLogSink>()};
    SqliteKeyValueStore store{directory / "prefs.db", log};
};

void SqliteSetString(benchmark::State& state) {
    SqliteFixture fixture;
    long i = 0;
    // The counter gives each pass a new value, so no write repeats the text already stored.
    // Formatting the number is timed too.
    for (auto _ : state) fixture.store.SetString("MONEY", std::to_string(++i));
}
BENCHMARK(SqliteSetString)->Unit(benchmark::kMicrosecond);

void SqliteGetString(benchmark::State& state) {
    SqliteFixture fixture;
    // Sixty other keys go in first, so the timed read has to find its key among 61 rather than in
    // a store of one.
    for (int i = 0; i < 60; ++i) fixture.store.SetString("KEY_" + std::to_string(i), "12345.5");
    fixture.store.SetString("MONEY", "1000000");
    for (auto _ : state) benchmark::DoNotOptimize(fixture.store.GetString("MONEY"));
}
BENCHMARK(SqliteGetString)->Unit(benchmark::kMicrosecond);

void SqliteOpen(benchmark::State& state) {
    ScratchDirectory directory;
    Log log{std::make_shared<CapturingLogSink>()};
    {
        // The inner scope closes this store before timing starts, so each timed open meets an
        // existing file with sixty keys in it.
        SqliteKeyValueStore store(directory / "prefs.db", log);
        for (int i = 0; i < 60; ++i) store.SetString("KEY_" + std::to_string(i), "12345.5");
    }
    // The store is also destroyed within the pass, so the figure covers opening and closing
    // together.
    for (auto _ : state) SqliteKeyValueStore store(directory / "prefs.db", log);
}
BENCHMARK(SqliteOpen)->Unit(benchmark::kMicrosecond);

void MemorySetString(benchmark::State& state) {
    MemoryKeyValueStore store;
    long i = 0;
    // The same loop as SqliteSetString, so the number formatting weighs equally on both and the
    // difference comes from the stores.
    for (auto _ : state) store.SetString("MONEY", std::to_string(++i));
}
BENCHMARK(MemorySetString);

}  // namespace

BENCHMARK_MAIN();
