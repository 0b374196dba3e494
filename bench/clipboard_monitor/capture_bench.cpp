// Capture cost from "change seen" to "row stored": one poll of the monitor over an in-memory pasteboard and a
// store on disk, for a small text, a 5 MiB text and a 3840x2160 screenshot.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <random>

#include "clipboard/monitor/monitor_loop.h"
#include "persistence/store.h"
#include "platform/fake/fake_desktop.h"
#include "platform/fake/fake_pasteboard.h"
#include "png_fixture.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace quorvane;
using clipboard::monitor::MonitorContext;

struct Rig {
  test_support::TempFolder folder;
  fs::path root = folder.path();
  platform::fake::FakePasteboard pasteboard;
  platform::fake::FakeWorkspace workspace;
  clipboard::monitor::CaptureGate gate;
  std::unique_ptr<persistence::DbState> db;
  std::unique_ptr<MonitorContext> context;

  Rig() {
    fs::create_directories(root / "images");
    db = std::make_unique<persistence::DbState>(*persistence::open_history_store(root / "quorvane.sqlite3"));
    context = std::make_unique<MonitorContext>(MonitorContext{
        pasteboard, workspace, *db, AppPaths{root, root / "images"}, gate, [](const nlohmann::ordered_json&) {},
        [](std::string, std::vector<std::uint8_t>) {}, [](std::string_view) {}});
    clipboard::monitor::seed_capture_gate(*context);
  }
};

void copy_text(Rig& rig, std::string text) { rig.pasteboard.set_text(std::move(text)); }

// Every iteration copies a different text so that each poll inserts a row (no bump).
void run_text_capture(benchmark::State& state, std::size_t bytes) {
  Rig rig;
  std::string text(bytes, 'x');
  std::uint64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string stamp = std::to_string(n++);
    text.replace(0, stamp.size(), stamp);
    copy_text(rig, text);
    state.ResumeTiming();
    clipboard::monitor::poll_once(*rig.context);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_CaptureText1KB(benchmark::State& state) { run_text_capture(state, 1024); }
void BM_CaptureText5MiB(benchmark::State& state) { run_text_capture(state, 5 * 1024 * 1024); }

void BM_CaptureScreenshot4K(benchmark::State& state) {
  Rig rig;
  std::string png = bench_fixture::screenshot_png(3840, 2160);
  std::uint64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A different first pixel each time keeps the content hash new.
    const std::string varied = bench_fixture::screenshot_png(3840, 2160, static_cast<std::uint8_t>(n++));
    platform::fake::FakePasteboard::Contents contents;
    contents.types = std::vector<std::string>{std::string(platform::kPngType)};
    contents.items = std::vector<platform::PasteboardItem>{platform::PasteboardItem{}};
    contents.data = {{std::string(platform::kPngType), varied}};
    rig.pasteboard.set_contents(std::move(contents));
    state.ResumeTiming();
    clipboard::monitor::poll_once(*rig.context);
  }
}

BENCHMARK(BM_CaptureText1KB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaptureText5MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureScreenshot4K)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
