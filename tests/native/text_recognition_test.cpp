#include "fixture_images.h"
#include "image_bridge.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace quorvane::native::testing {
namespace {

const Rgb kBlack{0, 0, 0};
const Rgb kWhite{1, 1, 1};
const Rgb kEditorDark{0.12, 0.12, 0.12};
const Rgb kNearBlack{0.06, 0.06, 0.06};
const Rgb kCardGrey{0.18, 0.18, 0.19};
const Rgb kLightText{0.91, 0.91, 0.91};
const Rgb kWindowLight{0.94, 0.94, 0.94};
const Rgb kAccentBlue{0.04, 0.52, 1.0};

// Runs the bridge and takes the text over, as its callers do.
std::optional<std::string> ocr(const Bytes& bytes) {
  std::unique_ptr<char, decltype(&tillmere_ocr_free)> text(tillmere_ocr_png(bytes.data(), bytes.size()),
                                                           &tillmere_ocr_free);
  if (!text) return std::nullopt;
  return std::string(text.get());
}

Scene two_lines() {
  return {600, 160, kWhite, {}, {{20, 60, 28, kBlack, "Hello clipboard"}, {20, 120, 28, kBlack, "Second line here"}}};
}

TEST(TextRecognition, TwoLinesComeBackJoinedByOneLineFeed) {
  EXPECT_EQ(ocr(render_png(two_lines())), "Hello clipboard\nSecond line here");
}

// Full screens with a little small text on a large area, the case a plain global threshold misses.
TEST(TextRecognition, ReadsSmallTextOnFullScreenshots) {
  struct Case {
    const char* name;
    Scene scene;
    const char* text;
  };
  const Case cases[] = {
      {"dark screen, grey card with light text",
       {1920,
        1080,
        kNearBlack,
        {{100, 900, 360, 80, kCardGrey}},
        {{116, 932, 13, kLightText, "Build finished with 0 errors"},
         {116, 958, 13, kLightText, "Elapsed time 00:00:12"}}},
       "Build finished with 0 errors\nElapsed time 00:00:12"},
      {"dark screen, white card with dark text",
       {1920,
        1080,
        kEditorDark,
        {{1300, 700, 320, 90, {0.96, 0.96, 0.96}}},
        {{1316, 735, 14, {0.13, 0.13, 0.13}, "Meeting moved to Thursday"},
         {1316, 765, 14, {0.13, 0.13, 0.13}, "Room 4B at 10:30"}}},
       "Meeting moved to Thursday\nRoom 4B at 10:30"},
      {"light window, menu bar and a message",
       {1920,
        1080,
        kWhite,
        {{0, 0, 1920, 32, {0.93, 0.93, 0.93}}},
        {{12, 21, 12, {0.2, 0.2, 0.2}, "File Edit View"},
         {800, 500, 12, {0.2, 0.2, 0.2}, "Your download is complete"}}},
       "File Edit View\nYour download is complete"},
      {"light screen, blue bubble with white text",
       {1920,
        1080,
        kWindowLight,
        {{1200, 300, 380, 44, kAccentBlue}},
        {{1216, 328, 15, kWhite, "Are we still on for lunch"}}},
       "Are we still on for lunch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ocr(render_png(c.scene)), c.text);
  }
}

TEST(TextRecognition, NothingToReadGivesNull) {
  const Bytes valid = render_png(two_lines());
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"blank white image", render_png({400, 200, kWhite, {}, {}})},
      {"blank dark screenshot", render_png({1920, 1080, kEditorDark, {}, {}})},
      {"shapes without text", render_png({800, 600, kWhite, {{100, 100, 300, 200, kAccentBlue}}, {}})},
      {"garbage bytes", Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}},
      {"truncated PNG", Bytes(valid.begin(), valid.begin() + 64)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ocr(c.bytes), std::nullopt);
  }
  EXPECT_EQ(tillmere_ocr_png(valid.data(), 0), nullptr);
  EXPECT_EQ(tillmere_ocr_png(nullptr, valid.size()), nullptr);
}

// Fractal "photographs" with fine texture, which Tesseract reads as scraps of letters.
TEST(TextRecognition, PhotographsGiveNull) {
  const test_support::TempFolder dir;
  for (const int seed : {1, 2}) {
    SCOPED_TRACE(seed);
    const std::filesystem::path file = dir / ("photo-" + std::to_string(seed) + ".png");
    const std::string command =
        "/usr/bin/convert -seed " + std::to_string(seed) + " -size 1280x720 plasma:fractal -blur 0x2 " + file.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const Bytes photo = read_file(file);
    EXPECT_EQ(ocr(photo), std::nullopt);
  }
}

TEST(TextRecognition, ConcurrentCallsEachGetTheirOwnText) {
  const Bytes first = render_png(two_lines());
  const Bytes second = render_png({600, 100, kWhite, {}, {{20, 60, 28, kBlack, "Another picture"}}});
  std::vector<std::optional<std::string>> results(4);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < results.size(); ++i) {
    threads.emplace_back([&, i] { results[i] = ocr(i % 2 == 0 ? first : second); });
  }
  for (std::thread& thread : threads) thread.join();
  for (size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(results[i], i % 2 == 0 ? "Hello clipboard\nSecond line here" : "Another picture") << i;
  }
}

TEST(TextRecognition, FreeAcceptsNull) { tillmere_ocr_free(nullptr); }

}  // namespace
}  // namespace quorvane::native::testing
