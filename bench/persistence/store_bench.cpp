// Costs of the store operations the capture loop and the settings window run, on a store of realistic size.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "persistence/app_settings.h"
#include "persistence/repository.h"
#include "persistence/store.h"
#include "support/temp_folder.h"

namespace quorvane::persistence {
namespace {

constexpr int kHistoryRows = 5000;

// A fresh store in its own temporary folder, removed afterwards.
class BenchStore {
 public:
  BenchStore() {
    auto opened = open_history_store(dir_ / "quorvane.sqlite3");
    if (!opened) std::abort();
    db_.emplace(std::move(*opened));
  }
  Connection& db() { return *db_; }
  const std::filesystem::path& dir() const { return dir_.path(); }

  // Appends `count` unprotected 1 KB text rows, newer than every row so far, in one statement.
  void fill(int count) {
    const std::string script =
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " + std::to_string(count) +
        ") INSERT INTO clipboard_items (id, content_hash, kind, plain_text, created_at, last_copied_at, byte_size) "
        "SELECT printf('row-%d-%d', " +
        std::to_string(serial_) + ", i), printf('hash-%d-%d', " + std::to_string(serial_) +
        ", i), 'text', printf('%.1024c', 'x'), t, t, 1024 FROM (SELECT i, "
        "strftime('%Y-%m-%dT%H:%M:%fZ', '2020-01-01', '+" +
        std::to_string(serial_) +
        " seconds', "
        "'+' || (i * 0.001) || ' seconds') AS t FROM n);";
    serial_ += count;
    if (!db_->exec_script(script)) std::abort();
  }

 private:
  test_support::TempFolder dir_;
  std::optional<Connection> db_;
  int serial_ = 0;
};

NewClipboardItem text_item(std::string hash) {
  NewClipboardItem item;
  item.content_hash = std::move(hash);
  item.plain_text = std::string(1024, 'y');
  item.byte_size = 1024;
  return item;
}

void BM_InsertNewRow(benchmark::State& state) {
  BenchStore store;
  store.fill(kHistoryRows);
  std::int64_t n = 0;
  for (auto _ : state) {
    auto stored = insert_or_bump_item(store.db(), text_item("new-" + std::to_string(n++)), store.dir() / "images");
    if (!stored) state.SkipWithError("insert failed");
    benchmark::DoNotOptimize(stored);
    // Keep the history at its size: the next iteration inserts into 5,000 rows again.
    state.PauseTiming();
    if (stored && !store.db().exec_script("DELETE FROM clipboard_items WHERE id = '" + stored->id + "';")) {
      state.SkipWithError("cleanup failed");
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InsertNewRow)->Unit(benchmark::kMicrosecond);

void BM_BumpNewestRow(benchmark::State& state) {
  BenchStore store;
  store.fill(kHistoryRows);
  if (!insert_or_bump_item(store.db(), text_item("repeated"), std::nullopt)) std::abort();
  for (auto _ : state) {
    auto stored = insert_or_bump_item(store.db(), text_item("repeated"), std::nullopt);
    if (!stored) state.SkipWithError("bump failed");
    benchmark::DoNotOptimize(stored);
  }
}
BENCHMARK(BM_BumpNewestRow)->Unit(benchmark::kMicrosecond);

void BM_TrimHistory100Of5100(benchmark::State& state) {
  BenchStore store;
  store.fill(kHistoryRows);
  for (auto _ : state) {
    state.PauseTiming();
    store.fill(100);
    state.ResumeTiming();
    auto deleted = trim_history(store.db(), kHistoryRows, store.dir());
    if (!deleted || *deleted != 100) state.SkipWithError("trim failed");
  }
}
BENCHMARK(BM_TrimHistory100Of5100)->Unit(benchmark::kMicrosecond);

void BM_BuildSettingsSnapshot(benchmark::State& state) {
  BenchStore store;
  store.fill(kHistoryRows);
  LiveStates live;
  live.shortcut_registered = true;
  live.accessibility_trusted = true;
  for (auto _ : state) {
    auto snapshot = build_settings_snapshot(store.db(), live);
    if (!snapshot) state.SkipWithError("snapshot failed");
    benchmark::DoNotOptimize(snapshot);
  }
}
BENCHMARK(BM_BuildSettingsSnapshot)->Unit(benchmark::kMicrosecond);

// Opening a store of 100,000 1 KB rows: what the start-up check of every page adds to the open, the file's pages
// read from the page cache.
void BM_OpenStoreOf100000Rows(benchmark::State& state) {
  BenchStore store;
  store.fill(100000);
  const auto path = store.dir() / "quorvane.sqlite3";
  for (auto _ : state) {
    auto opened = open_history_store(path);
    if (!opened) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(opened);
  }
}
BENCHMARK(BM_OpenStoreOf100000Rows)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace quorvane::persistence
