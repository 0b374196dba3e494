// Figures for the image bridge: text recognition on full screenshots and thumbnails of large files.
#include "fixture_images.h"
#include "image_bridge.h"
#include "recognition_image.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace {

using quorvane::native::testing::Bytes;
using quorvane::native::testing::Rect;
using quorvane::native::testing::Rgb;
using quorvane::native::testing::Scene;
using quorvane::native::testing::TextLine;

// A dark desktop with an editor pane, a light dialog and a notification card: 1920 x 1080, always the same.
Scene desktop_screenshot() {
  Scene scene{1920, 1080, {0.1, 0.1, 0.11}, {}, {}};
  scene.rects = {{0, 0, 1920, 28, {0.2, 0.2, 0.21}},
                 {700, 350, 520, 220, {0.96, 0.96, 0.96}},
                 {1500, 960, 380, 80, {0.18, 0.18, 0.19}}};
  scene.lines.push_back({12, 19, 12, {0.85, 0.85, 0.85}, "Activities    Editor    Terminal"});
  // Twenty lines, 20 pixels apart, from y = 80 to y = 460. The last one ends in 19 * 37 = 703, the
  // number BM_OcrScreenshot looks for, so a change to the count or the factor must be made there
  // too.
  for (int i = 0; i < 20; ++i) {
    scene.lines.push_back({40,
                           80.0 + 20 * i,
                           13,
                           {0.83, 0.83, 0.83},
                           "    result = compute_checksum(buffer, length) + " + std::to_string(i * 37) + ";"});
  }
  scene.lines.push_back({730, 400, 18, {0.1, 0.1, 0.1}, "Save changes to report.txt?"});
  scene.lines.push_back({730, 440, 14, {0.25, 0.25, 0.25}, "Your changes will be lost if you close now."});
  scene.lines.push_back({1516, 992, 13, {0.9, 0.9, 0.9}, "Download complete"});
  scene.lines.push_back({1516, 1018, 13, {0.9, 0.9, 0.9}, "holiday-photos.zip (48 MB)"});
  return scene;
}

// A 6000 x 4000 picture of small coloured tiles: big to decode, poor to compress.
Scene large_picture() {
  Scene scene{6000, 4000, {0.5, 0.6, 0.7}, {}, {}};
  unsigned state = 12345;
  // Returns bits 16 to 30 of the state, scaled to 0 to 1 with both ends included. The unsigned
  // state wraps around, so the tiles are the same on every run.
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return static_cast<double>((state >> 16) & 0x7fff) / 0x7fff;
  };
  for (int y = 0; y < 4000; y += 8) {
    // Makes 750 * 500 = 375,000 tiles. Values in braces are evaluated from left to right, so the
    // three draws fall to the colour channels in a fixed order; function arguments would not
    // promise that.
    for (int x = 0; x < 6000; x += 8) scene.rects.push_back({double(x), double(y), 8, 8, {next(), next(), next()}});
  }
  return scene;
}

// Counters: how many of the screenshot's distinctive texts were read (of `expected`), and the text's length.
void BM_OcrScreenshot(benchmark::State& state) {
  // Rendered before the loop, so only recognition is timed. With four threads, each one renders
  // and keeps its own copy.
  const Bytes png = quorvane::native::testing::render_png(desktop_screenshot());
  const char* const expected[] = {"Activities",
                                  "compute_checksum(buffer, length) + 703;",
                                  "Save changes to report.txt?",
                                  "Your changes will be lost if you close now.",
                                  "Download complete",
                                  "holiday-photos.zip (48 MB)"};
  std::string text;
  for (auto _ : state) {
    char* result = tillmere_ocr_png(png.data(), png.size());
    // Copied into a string before the buffer is released, because the counters below read the text
    // after the loop. A null result counts as empty text, so nothing is found in it.
    text = result ? result : "";
    tillmere_ocr_free(result);
  }
  int found = 0;
  // A part counts only if it was read exactly; a single wrong character makes it a miss.
  for (const char* part : expected) found += text.find(part) != std::string::npos ? 1 : 0;
  // Counters are summed over threads by default, so four threads that find all six texts would
  // report 24. The average keeps the figure comparable with the run on one thread.
  state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgThreads);
  state.counters["expected"] = benchmark::Counter(std::size(expected), benchmark::Counter::kAvgThreads);
  state.counters["chars"] = benchmark::Counter(static_cast<double>(text.size()), benchmark::Counter::kAvgThreads);
  // Only the first thread prints, so the text appears once per run.
  if (getenv("QUORVANE_BENCH_PRINT_TEXT") != nullptr && state.thread_index() == 0) std::printf("%s\n", text.c_str());
}
BENCHMARK(BM_OcrScreenshot)->Unit(benchmark::kMillisecond)->Threads(1)->Threads(4)->UseRealTime();

// The parts of one recognition, to see where the time goes.
void BM_OcrDecodeAndPrepare(benchmark::State& state) {
  const Bytes png = quorvane::native::testing::render_png(desktop_screenshot());
  for (auto _ : state) {
    // PNG decoding is part of this figure on purpose of comparison with BM_OcrScreenshot, which
    // also starts from PNG bytes.
    Pix* pix = pixReadMem(png.data(), png.size());
    auto prepared = quorvane::native::prepare_for_recognition(pix);
    benchmark::DoNotOptimize(prepared);
    pixDestroy(&pix);
  }
}
BENCHMARK(BM_OcrDecodeAndPrepare)->Unit(benchmark::kMillisecond);

void BM_TesseractInit(benchmark::State& state) {
  // The two lists go together by position. This pair sends Tesseract's own messages to /dev/null,
  // away from the benchmark output.
  const std::vector<std::string> names{"debug_file"};
  const std::vector<std::string> values{"/dev/null"};
  for (auto _ : state) {
    // A new object for each iteration, so the language data is loaded again every time; its
    // destruction is timed too.
    tesseract::TessBaseAPI api;
    benchmark::DoNotOptimize(api.Init(nullptr, "eng", tesseract::OEM_DEFAULT, nullptr, 0, &names, &values, false));
  }
}
BENCHMARK(BM_TesseractInit)->Unit(benchmark::kMillisecond);

class LargeFiles : public benchmark::Fixture {
 public:
  void SetUp(const benchmark::State&) override {
    // The library may call SetUp several times for one benchmark while it looks for an iteration
    // count. This test makes the slow rendering happen once per fixture object; each registered
    // benchmark has its own.
    if (folder_) return;
    folder_.emplace();
    dir_ = folder_->path();
    const Bytes png = quorvane::native::testing::render_png(large_picture());
    quorvane::native::testing::write_file(dir_ / "large.png", png);
    // The JPEG is made from the decoded PNG, so both files show the same picture at the same size
    // and differ only in format.
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file((dir_ / "large.png").c_str(), nullptr);
    // The first null declines error details; the option pairs follow it, and the last null ends
    // their list.
    gdk_pixbuf_save(pixbuf, (dir_ / "large.jpg").c_str(), "jpeg", nullptr, "quality", "90", nullptr);
    g_object_unref(pixbuf);
    quorvane::native::testing::write_pdf(dir_ / "page.pdf", 595, 842, "A page of a document");
  }

  void run(benchmark::State& state, const char* file) {
    const std::string path = (dir_ / file).string();
    size_t length = 0;
    for (auto _ : state) {
      // The call allocates a new buffer and sets `length`, so the buffer is released within the
      // same iteration. The length of the last thumbnail becomes the counter.
      uint8_t* png = tillmere_file_preview_png(path.c_str(), &length, 200, 200);
      if (png == nullptr) state.SkipWithError("no thumbnail");
      tillmere_png_free(png);
    }
    state.counters["png_bytes"] = static_cast<double>(length);
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  }

 private:
  // Optional, so that the folder is made in SetUp. Fixture objects are constructed at
  // registration, even for benchmarks that a filter then leaves out.
  std::optional<quorvane::test_support::TempFolder> folder_;
  std::filesystem::path dir_;
};

BENCHMARK_DEFINE_F(LargeFiles, ThumbnailPng6000x4000)(benchmark::State& state) { run(state, "large.png"); }
BENCHMARK_REGISTER_F(LargeFiles, ThumbnailPng6000x4000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_DEFINE_F(LargeFiles, ThumbnailJpeg6000x4000)(benchmark::State& state) { run(state, "large.jpg"); }
BENCHMARK_REGISTER_F(LargeFiles, ThumbnailJpeg6000x4000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_DEFINE_F(LargeFiles, ThumbnailPdfPage)(benchmark::State& state) { run(state, "page.pdf"); }
BENCHMARK_REGISTER_F(LargeFiles, ThumbnailPdfPage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
