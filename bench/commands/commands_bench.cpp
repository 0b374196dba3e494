// The history, item and settings commands over a store of realistic size: 5,000 items of 20 B to 20 KB of text,
// a tenth of them images with their files and recognised text, 200 pinned, 20 collections. Each command is timed
// from its JSON arguments to its JSON reply text, through the dispatcher, unless its name says otherwise.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "clipboard/content_hash.h"
#include "commands/dispatcher.h"
#include "commands/settings_patch.h"
#include "core/app_paths.h"
#include "persistence/repository.h"
#include "persistence/store.h"
#include "platform/fake/fake_desktop.h"
#include "platform/xdg/xdg_autostart.h"
#include "shelf/shortcut_state.h"
#include "support/temp_folder.h"

namespace quorvane::commands {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// fill() divides this by the pinned count and by the total of collection members to get its row
// steps, 25 in both cases. Keep those divisions exact when changing a count, or the numbers of
// pinned rows and members shift.
constexpr int kItems = 5000;
constexpr int kImageEvery = 10;  // every tenth item is an image
constexpr int kPinned = 200;
constexpr int kCollections = 20;
constexpr int kMembersPerCollection = 10;
// One word in a tenth of the items, in their text or their recognised text; another in none.
constexpr std::string_view kTenthWord = "zebrafish";
// Neither this word nor the tenth word may appear in kWords, or the searches would match rows they
// should not.
constexpr std::string_view kMissingWord = "quixotically";

constexpr std::string_view kWords[] = {
    "the",    "report", "meeting",  "deploy", "invoice", "password", "release", "budget", "customer", "server",
    "config", "error",  "function", "return", "address", "schedule", "draft",   "review", "project",  "update",
    "total",  "notes",  "design",   "branch", "merge",   "token",    "https",   "window", "select",   "value"};
constexpr std::string_view kApps[] = {"Firefox", "Terminal", "Text Editor", "Files", "Slack", "Code"};

// Words up to `bytes`, one of them the tenth word when `marked`.
std::string words(std::mt19937& random, std::size_t bytes, bool marked) {
  std::string text;
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kWords) - 1);
  // The marked word goes in at the first word boundary at or after this random offset, so a search
  // meets it at varying depths.
  const std::size_t mark_at = std::uniform_int_distribution<std::size_t>(0, bytes)(random);
  while (text.size() < bytes) {
    // A separator becomes a line break when the length so far is a multiple of 7, which gives the
    // text several lines without another random draw.
    if (!text.empty()) text += (text.size() % 7 == 0) ? '\n' : ' ';
    if (marked && text.size() >= mark_at) {
      text += kTenthWord;
      marked = false;
    } else {
      text += kWords[pick(random)];
    }
  }
  // Reached when the offset lies past the start of the last word, for example when it equals
  // `bytes`. Appending the word here keeps the number of matches exact, at the cost of a slightly
  // longer text.
  if (marked) text += std::string(" ") + std::string(kTenthWord);
  return text;
}

// The history, its data folder and the state the commands look up.
class BenchHistory {
 public:
  BenchHistory() {
    paths_ = AppPaths{root_ / "data", root_ / "data" / "images"};
    // Also creates the data folder above it, which must exist before the store is opened in it.
    fs::create_directories(paths_.images_dir);
    auto connection = persistence::open_history_store(paths_.data_dir / "quorvane.sqlite3");
    if (!connection) std::abort();
    db_ = std::make_shared<persistence::DbState>(std::move(*connection));
    fill();
    // The autostart entry goes into the temporary folder, so running the benchmark does not touch
    // the user's own login items.
    login_items_ = std::make_shared<platform::xdg::XdgAutostart>(
        root_ / "config" / "autostart", "com.quorvane.app.desktop",
        platform::xdg::AutostartEntry{"Quorvane", "com.quorvane.app", "/usr/bin/quorvane"});
    // The store, keyboard and login items are shared with the accessors below, so commands and
    // direct calls work on the same objects. The paths are a separate copy, so a later change to
    // paths_ would not reach the commands.
    state_.manage<persistence::DbState>(db_);
    state_.manage<AppPaths>(std::make_shared<AppPaths>(paths_));
    state_.manage<shelf::ShortcutState>(std::make_shared<shelf::ShortcutState>());
    state_.manage<platform::Keyboard>(keyboard_);
    state_.manage<platform::LoginItems>(login_items_);
  }

  // The answer's JSON text; aborts the benchmark on an error.
  std::string invoke(const std::string& command, const json& args, benchmark::State& state) {
    std::string text;
    bool ok = false;
    // The callback writes into these locals and they are read as soon as dispatch_command returns,
    // so this only works for commands that answer before then. A command that gives no answer
    // leaves `ok` false and counts as an error.
    shell::Responder responder(command, [&](bool resolved, std::string json_text) {
      ok = resolved;
      text = std::move(json_text);
    });
    shell::InvokeRequest request{command, args, "main", shell::AppHandle(nullptr)};
    dispatch_command(request, responder, state_);
    if (!ok) state.SkipWithError(text.c_str());
    return text;
  }

  persistence::DbState& db() { return *db_; }
  const AppPaths& paths() const { return paths_; }
  platform::Keyboard& keyboard() { return *keyboard_; }
  platform::LoginItems& login_items() { return *login_items_; }

  // Copies of the store file and the images folder, to bring them back after a command that deletes.
  void save() {
    // Moves the pages in the write-ahead log into the database file first; without this, the
    // copied file could lack the latest rows.
    checkpoint();
    fs::remove_all(root_ / "saved");
    fs::create_directories(root_ / "saved");
    // Copies the contents of the data folder, not the folder itself, so the database and the
    // images folder land directly under "saved", where restore() looks for them.
    fs::copy(paths_.data_dir, root_ / "saved", fs::copy_options::recursive);
  }
  void restore() {
    checkpoint();
    // Removing the whole folder also drops files added since save(), so afterwards it matches the
    // copy exactly.
    fs::remove_all(paths_.images_dir);
    fs::copy(root_ / "saved" / "images", paths_.images_dir, fs::copy_options::recursive);
    auto guard = db_->lock();
    const std::string saved = (root_ / "saved" / "quorvane.sqlite3").string();
    // Rows are copied from the attached file because the connection stays open and its database
    // file cannot simply be swapped. Memberships are deleted before the items they point to and
    // inserted after them. SELECT * relies on both files having the same columns in the same
    // order, which holds because one is a copy of the other. The collections table itself is left
    // as it is.
    if (!guard->connection().exec_script("ATTACH DATABASE '" + saved +
                                         "' AS saved; DELETE FROM collection_items; DELETE FROM clipboard_items; "
                                         "INSERT INTO clipboard_items SELECT * FROM saved.clipboard_items; "
                                         "INSERT INTO collection_items SELECT * FROM saved.collection_items; "
                                         "DETACH DATABASE saved;")) {
      std::abort();
    }
  }

 private:
  void checkpoint() {
    auto guard = db_->lock();
    // TRUNCATE copies the log into the database and then cuts the log file to zero bytes. The
    // guard is released on return, so save() and restore() can go on without holding the lock.
    if (!guard->connection().exec_script("PRAGMA wal_checkpoint(TRUNCATE);")) std::abort();
  }

  void fill() {
    // A fixed seed gives the same history on each run. The generator's output is set by the C++
    // standard but that of the distributions is not, so another standard library may produce other
    // texts.
    std::mt19937 random(20250301);
    // Text sizes spread evenly on a log scale from 20 B to 20 KB.
    std::uniform_real_distribution<double> log_size(std::log(20.0), std::log(20000.0));
    std::uniform_int_distribution<std::size_t> app(0, std::size(kApps) - 1);
    const std::vector<std::uint8_t> png(4096, 0x89);
    auto guard = db_->lock();
    persistence::Connection& db = guard->connection();
    // The marked rows add up to exactly 500: 450 texts, from the 500 indexes ending in 3 less the
    // 50 ending in 03, and the 50 images whose index is a multiple of 100.
    for (int i = 0; i < kItems; ++i) {
      // A tenth carry the word: texts, and one image in ten by its recognised text.
      const bool marked = (i % 10 == 3 && i % 100 != 3) || i % 100 == 0;
      persistence::NewClipboardItem item;
      item.source_app_name = std::string(kApps[app(random)]);
      std::optional<std::string> ocr_text;
      if (i % kImageEvery == 0) {
        item.kind = persistence::ItemKind::Image;
        item.png_bytes = png;
        item.byte_size = static_cast<std::int64_t>(png.size());
        // All images share the same bytes, so the index goes into the hash to keep each row
        // distinct. The texts below add it for the same reason, as two short ones could be equal.
        item.content_hash = clipboard::compute_content_hash("image", std::to_string(i));
        ocr_text = words(random, 50 + i % 400, marked);
      } else {
        // Indexes ending in 5 become links, 500 in all. Their text is ordinary words too, but they
        // also get a title.
        item.kind = i % 10 == 5 ? persistence::ItemKind::Url : persistence::ItemKind::Text;
        item.plain_text = words(random, static_cast<std::size_t>(std::exp(log_size(random))), marked);
        if (item.kind == persistence::ItemKind::Url) item.link_title = words(random, 30, false);
        item.byte_size = static_cast<std::int64_t>(item.plain_text->size());
        item.content_hash = clipboard::compute_content_hash("text", *item.plain_text + std::to_string(i));
      }
      auto stored = persistence::insert_or_bump_item(db, std::move(item), paths_.images_dir);
      if (!stored) std::abort();
      // Recognised text is stored by item id, so it has to wait for the insert that returns one.
      if (ocr_text && !persistence::store_ocr_text(db, stored->id, *ocr_text)) std::abort();
    }
    // The step is 5000 / 200 = 25, so rows 1, 26, 51 and so on up to 4976 are pinned, given row
    // ids from 1 to 5000.
    std::string script =
        "UPDATE clipboard_items SET is_pinned = 1 WHERE rowid % " + std::to_string(kItems / kPinned) + " = 1;";
    for (int c = 0; c < kCollections; ++c) {
      const std::string id = "collection-" + std::to_string(c);
      // There is no column list, so the values must follow the table's column order. The padded
      // seconds keep the timestamps in collection order when compared as text.
      script += "INSERT INTO collections VALUES ('" + id + "', 'Collection " + std::to_string(c) + "', '#3EE8F4', '" +
                "2025-01-01T00:00:" + (c < 10 ? "0" : "") + std::to_string(c) + ".000Z');";
      // Collection c takes the first ten of the 200 rows whose id leaves remainder c when divided
      // by 25. The remainders differ, so no item is in two collections. Collection 1 shares its
      // remainder with the pinned rows, so its members are all pinned.
      script += "INSERT INTO collection_items SELECT '" + id +
                "', id, '2025-01-01T00:00:00.000Z' FROM "
                "clipboard_items WHERE rowid % " +
                std::to_string(kItems / (kCollections * kMembersPerCollection)) + " = " + std::to_string(c % 25) +
                " LIMIT " + std::to_string(kMembersPerCollection) + ";";
    }
    if (!db.exec_script(script)) std::abort();
  }

  // Declared first, so it is destroyed last: the store is closed before its folder goes away.
  test_support::TempFolder root_;
  AppPaths paths_;
  std::shared_ptr<persistence::DbState> db_;
  std::shared_ptr<platform::fake::FakeKeyboard> keyboard_ = std::make_shared<platform::fake::FakeKeyboard>();
  std::shared_ptr<platform::xdg::XdgAutostart> login_items_;
  shell::ManagedState state_;
};

// Built once, by the first benchmark that needs it, and shared by the rest. Whatever a benchmark
// changes stays visible to those after it unless it is undone.
BenchHistory& history() {
  static BenchHistory shared;
  return shared;
}

void run_listing(benchmark::State& state, const std::string& command, const json& args) {
  auto& bench = history();
  std::size_t items = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string reply = bench.invoke(command, args, state);
    bytes = reply.size();
    benchmark::DoNotOptimize(reply.data());
    // Parsing only serves the item count and is kept out of the timing.
    state.PauseTiming();
    items = json::parse(reply).size();
    state.ResumeTiming();
  }
  state.counters["items"] = static_cast<double>(items);
  state.counters["reply_kib"] = static_cast<double>(bytes) / 1024.0;
}

json history_args(std::optional<std::string_view> query) {
  // Both branches are wrapped in json because a conditional needs one common type; no query
  // becomes a JSON null. The limit of 1000 cuts the unfiltered list but leaves room for the 500
  // rows with the tenth word.
  return {{"query", query ? json(*query) : json(nullptr)},
          {"limit", 1000},
          {"kind", nullptr},
          {"origin", nullptr},
          {"collectionId", nullptr}};
}

void BM_ListHistoryNoQuery(benchmark::State& state) { run_listing(state, "list_history", history_args({})); }
void BM_ListHistoryWordInATenth(benchmark::State& state) {
  run_listing(state, "list_history", history_args(kTenthWord));
}
void BM_ListHistoryNoMatch(benchmark::State& state) { run_listing(state, "list_history", history_args(kMissingWord)); }
void BM_ListPinned(benchmark::State& state) { run_listing(state, "list_pinned", {{"limit", nullptr}}); }

// The patch itself: stores all 16 settings, trims, builds the snapshot, sets the hover state and writes the
// autostart entry. The "settings-changed" emission needs a running shell and is not part of it.
void BM_UpdateAppSettingsAll16KeysWithoutEvent(benchmark::State& state) {
  auto& bench = history();
  const json args = {{"patch",
                      {{"capture_enabled", true},
                       {"history_limit", 5000},
                       {"retention_days", 0},
                       {"paste_behavior", "copy_only"},
                       {"appearance", "system"},
                       {"theme", "frosted"},
                       {"darkness", 70},
                       {"compact_mode", true},
                       {"open_delay", 100},
                       {"secret_policy", "keep"},
                       {"save_from_iphone", false},
                       {"launch_at_login", true},
                       {"notch_hover_open", true},
                       {"notch_hover_seconds", 1},
                       {"auto_update", false},
                       {"multi_paste_separator", "comma"}}}};
  const shelf::ShortcutState shortcut;
  for (auto _ : state) {
    // A fresh payload for each iteration. From the second one on, the settings already hold these
    // values, so the figure is mostly for writing unchanged ones.
    shell::InvokePayload payload = args;
    ArgReader reader("update_app_settings", payload);
    auto patch = read_settings_patch(reader);
    if (!patch) state.SkipWithError(patch.error().c_str());
    auto snapshot =
        update_app_settings(bench.db(), bench.paths(), shortcut, bench.keyboard(), bench.login_items(), *patch);
    if (!snapshot) state.SkipWithError(snapshot.error().display().c_str());
    // Building the reply text is timed as well, to match the benchmarks that go through the
    // dispatcher.
    const std::string reply = persistence::serialize_app_settings(*snapshot).dump();
    benchmark::DoNotOptimize(reply.data());
  }
}

void BM_ClearUnpinnedHistory(benchmark::State& state) {
  auto& bench = history();
  // Taken before the loop, because each iteration deletes rows and files that restore() must bring
  // back.
  bench.save();
  double deleted = 0;
  double files = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench.restore();
    {
      // Every row unprotected, so that all 5,000 go.
      auto guard = bench.db().lock();
      if (!guard->connection().exec_script("UPDATE clipboard_items SET is_pinned = 0; DELETE FROM collection_items;"))
        std::abort();
    }
    files =
        static_cast<double>(std::distance(fs::directory_iterator(bench.paths().images_dir), fs::directory_iterator()));
    state.ResumeTiming();
    // The reply has to be a bare number, the count of deleted rows, for stod to read it.
    deleted = std::stod(bench.invoke("clear_unpinned_history", json::object(), state));
  }
  // Puts rows, pins, memberships and image files back for any benchmark that runs later on the
  // shared history.
  bench.restore();
  state.counters["rows_deleted"] = deleted;
  state.counters["image_files"] = files;
}

BENCHMARK(BM_ListHistoryNoQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListHistoryWordInATenth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListHistoryNoMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListPinned)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateAppSettingsAll16KeysWithoutEvent)->Unit(benchmark::kMillisecond);
// The iterations are fixed because the restore is paused time: the library would not count it when
// choosing a number and could repeat it many times over.
BENCHMARK(BM_ClearUnpinnedHistory)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace quorvane::commands
