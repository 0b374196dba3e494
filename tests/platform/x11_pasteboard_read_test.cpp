#include <gtest/gtest.h>

#include "clipboard/monitor/monitor_loop.h"
#include "clipboard/pasteboard_snapshot.h"
#include "platform/x11/selection_reader.h"
#include "platform/x11/x11_pasteboard.h"
#include "support/scoped_environment.h"
#include "test_owner.h"
#include "x11_fixture.h"

namespace quorvane::platform::testing {
namespace {

using x11::X11Pasteboard;
using Strings = std::vector<std::string>;

class PasteboardReadTest : public X11Test {
 protected:
  void SetUp() override {
    X11Test::SetUp();
    if (IsSkipped()) return;
    auto opened = X11Pasteboard::open();
    ASSERT_TRUE(opened.has_value()) << opened.error().display();
    pasteboard_ = std::move(*opened);
  }
  std::unique_ptr<X11Pasteboard> pasteboard_;
};

TEST_F(PasteboardReadTest, EmptySelectionHasNoTypesAndNoItems) {
  EXPECT_EQ(pasteboard_->types(), Strings{});
  const auto items = pasteboard_->items();
  ASSERT_TRUE(items.has_value());
  EXPECT_TRUE(items->empty());
  EXPECT_EQ(pasteboard_->string_for_type(kStringType), std::nullopt);
}

TEST_F(PasteboardReadTest, ReadsWhatXclipOffers) {
  require("xclip");
  if (IsSkipped()) return;
  const std::string png = "\x89PNG\r\n\x1a\n" + pattern_bytes(5000);
  const std::string blob = pattern_bytes(12 * 1024 * 1024);              // far above one request: read through INCR
  const std::string tiff = std::string("II*\0", 4) + pattern_bytes(64);  // the NUL travels too
  struct Case {
    const char* name;
    std::string target;
    std::string bytes;
    Strings types;
    std::string read_type;
    std::optional<std::string> string;  // string_for_type(read_type)
    std::optional<std::string> data;    // data_for_type(read_type)
  };
  const Case cases[] = {
      {"utf-8 text",
       "UTF8_STRING",
       "h\xc3\xa9llo \xe2\x9c\x93",
       {std::string(kStringType)},
       std::string(kStringType),
       "h\xc3\xa9llo \xe2\x9c\x93",
       "h\xc3\xa9llo \xe2\x9c\x93"},
      {"latin-1 STRING",
       "STRING",
       "caf\xe9",
       {std::string(kStringType)},
       std::string(kStringType),
       "caf\xc3\xa9",
       "caf\xc3\xa9"},
      {"invalid utf-8",
       "UTF8_STRING",
       "a\xff"
       "b",
       {std::string(kStringType)},
       std::string(kStringType),
       "a\xef\xbf\xbd"
       "b",
       "a\xef\xbf\xbd"
       "b"},
      {"html",
       "text/html",
       "<b>bold</b>",
       {std::string(kHtmlType)},
       std::string(kHtmlType),
       "<b>bold</b>",
       "<b>bold</b>"},
      {"png", "image/png", png, {std::string(kPngType)}, std::string(kPngType), std::nullopt, png},
      {"tiff", "image/tiff", tiff, {std::string(kTiffType)}, std::string(kTiffType), std::nullopt, tiff},
      {"12 MB blob", "image/png", blob, {std::string(kPngType)}, std::string(kPngType), std::nullopt, blob},
      {"uri list",
       "text/uri-list",
       "# comment\r\nfile:///tmp/a%20b.txt\r\nfile:///tmp/c\r\n",
       {std::string(kFileUrlType), std::string(kStringType)},
       std::string(kFileUrlType),
       "file:///tmp/a%20b.txt",
       "file:///tmp/a%20b.txt"},
      {"transient marker",
       "org.nspasteboard.TransientType",
       "1",
       {std::string(kTransientType)},
       std::string(kTransientType),
       "1",
       "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = pasteboard_->change_count();
    xclip_copy(*pasteboard_, c.target, c.bytes);
    EXPECT_GT(pasteboard_->change_count(), before);
    EXPECT_EQ(pasteboard_->types(), c.types);
    EXPECT_EQ(pasteboard_->string_for_type(c.read_type), c.string);
    const auto data = pasteboard_->data_for_type(c.read_type);
    EXPECT_EQ(data.has_value(), c.data.has_value());
    if (data && c.data) {
      EXPECT_TRUE(*data == *c.data) << "sizes " << data->size() << " and " << c.data->size();
    }
  }
}

TEST_F(PasteboardReadTest, FileListGivesItemStringsAndFilenamesList) {
  require("xclip");
  if (IsSkipped()) return;
  xclip_copy(*pasteboard_, "x-special/gnome-copied-files", "copy\nfile:///tmp/caf%C3%A9\nfile:///home/u/b");
  const auto items = pasteboard_->items();
  ASSERT_TRUE(items.has_value());
  ASSERT_EQ(items->size(), 1u);
  EXPECT_EQ(items->front().string_for_type(kFileUrlType), "file:///tmp/caf%C3%A9");
  EXPECT_EQ(items->front().string_for_type(kStringType), "file:///tmp/caf%C3%A9");
  const auto list = pasteboard_->property_list_for_type("NSFilenamesPboardType");
  ASSERT_TRUE(list.has_value());
  const PropertyList expected{
      PropertyList::Kind::Array,
      {},
      {{PropertyList::Kind::String, "/tmp/caf\xc3\xa9", {}}, {PropertyList::Kind::String, "/home/u/b", {}}}};
  EXPECT_EQ(*list, expected);
  EXPECT_EQ(pasteboard_->property_list_for_type(kStringType), std::nullopt);
}

TEST_F(PasteboardReadTest, OwnerWithSeveralTargets) {
  struct Case {
    const char* name;
    Offers offers;
    Strings types;
    std::optional<std::string> string;
  };
  const Case cases[] = {
      {"password manager copy",
       {{"text/plain", "plain"},
        {"UTF8_STRING", "hunter2"},
        {"text/html", "<i>x</i>"},
        {"x-kde-passwordManagerHint", "secret"},
        {"SAVE_TARGETS", ""}},
       {std::string(kStringType), std::string(kHtmlType), std::string(kConcealedType)},
       "hunter2"},
      {"hint without secret passes through",
       {{"UTF8_STRING", "text"}, {"x-kde-passwordManagerHint", "public"}},
       {std::string(kStringType), "x-kde-passwordManagerHint"},
       "text"},
      {"markers and unknown targets keep their names, after the mapped types",
       {{"application/x-custom", "c"}, {"org.nspasteboard.ConcealedType", ""}, {"STRING", "latin"}},
       {std::string(kStringType), "application/x-custom", std::string(kConcealedType)},
       "latin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = pasteboard_->change_count();
    TestOwner owner(c.offers);
    wait_for_change(*pasteboard_, before);
    EXPECT_EQ(pasteboard_->types(), c.types);
    EXPECT_EQ(pasteboard_->string_for_type(kStringType), c.string);
    const auto items = pasteboard_->items();
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ(items->front().string_for_type(kStringType), c.string);
  }
}

TEST_F(PasteboardReadTest, HungOwnerTimesOutAndLaterOwnersAreRead) {
  require("xclip");
  if (IsSkipped()) return;
  {
    const auto before = pasteboard_->change_count();
    TestOwner hung(Offers{{"UTF8_STRING", "never"}}, Answer::Never);
    wait_for_change(*pasteboard_, before);
    EXPECT_EQ(pasteboard_->types(), std::nullopt);
    EXPECT_EQ(pasteboard_->items(), std::nullopt);
    EXPECT_EQ(pasteboard_->string_for_type(kStringType), std::nullopt);
    EXPECT_EQ(pasteboard_->data_for_type(kPngType), std::nullopt);
  }
  xclip_copy(*pasteboard_, "UTF8_STRING", "after");
  EXPECT_EQ(pasteboard_->string_for_type(kStringType), "after");
}

TEST_F(PasteboardReadTest, EndlessIncrTransferIsCutOffAndLaterOwnersAreRead) {
  struct Case {
    const char* name;
    std::string chunk;
  };
  const Case cases[] = {
      {"large chunks reach the byte cap", pattern_bytes(1 << 20)},
      {"tiny chunks reach the deadline", "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      const auto before = pasteboard_->change_count();
      TestOwner endless(Offers{{"image/png", c.chunk}}, Answer::EndlessIncr);
      wait_for_change(*pasteboard_, before);
      EXPECT_EQ(pasteboard_->data_for_type(kPngType), std::nullopt);
      // The reader took in at most the cap; the owner wrote one chunk more, which was left where it is.
      EXPECT_LE(endless.streamed_bytes(), x11::kMaxReadBytes + c.chunk.size());
      // The service thread is free again: had the read gone on after its caller stopped waiting, this would time out.
      EXPECT_EQ(pasteboard_->types(), Strings{std::string(kPngType)});
    }
    const auto before = pasteboard_->change_count();
    TestOwner normal(Offers{{"UTF8_STRING", "after"}});
    wait_for_change(*pasteboard_, before);
    EXPECT_EQ(pasteboard_->string_for_type(kStringType), "after");
  }
}

TEST_F(PasteboardReadTest, OwnerThatQuitsLeavesAnEmptySelection) {
  const auto before = pasteboard_->change_count();
  { TestOwner owner(Offers{{"UTF8_STRING", "gone soon"}}); }
  // One change when it took the selection, one when its client closed.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (pasteboard_->change_count() < before + 2 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(pasteboard_->change_count(), before + 2);
  EXPECT_EQ(pasteboard_->types(), Strings{});
}

TEST_F(PasteboardReadTest, WaitForChangeEndsWhenAnotherClientTakesTheSelection) {
  pasteboard_->wait_for_change(std::chrono::milliseconds(0));  // whatever happened before the test
  EXPECT_FALSE(pasteboard_->wait_for_change(std::chrono::milliseconds(50)));
  const auto before = pasteboard_->change_count();
  TestOwner owner(Offers{{"UTF8_STRING", "new copy"}});
  // The service thread is woken by the XFixes notice and wakes the watcher in turn; a backend that only
  // slept would give false after the whole time-out.
  EXPECT_TRUE(pasteboard_->wait_for_change(std::chrono::seconds(10)));
  EXPECT_GT(pasteboard_->change_count(), before);
  EXPECT_FALSE(pasteboard_->wait_for_change(std::chrono::milliseconds(50))) << "the change was reported twice";
}

TEST_F(PasteboardReadTest, EveryOwnerChangeOfABurstIsCountedOnce) {
  // Nobody reads meanwhile: the count moves only by the service thread noting each XFixes notice as it arrives.
  constexpr int kTakes = 300;
  const auto before = pasteboard_->change_count();
  ASSERT_TRUE(take_selection_in_a_burst(kTakes));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (pasteboard_->change_count() < before + kTakes + 1 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(pasteboard_->change_count(), before + kTakes + 1);
  EXPECT_TRUE(pasteboard_->wait_for_change(std::chrono::milliseconds(0)));
  EXPECT_EQ(pasteboard_->types(), Strings{}) << "the last owner has quit";
  EXPECT_EQ(pasteboard_->change_count(), before + kTakes + 1) << "a read counted a change";
}

TEST_F(PasteboardReadTest, ImagesOfferedInOtherFormatsReadAsPngThroughTheTranscoder) {
  // A stand-in transcoder: names the format and echoes the bytes, or fails on bytes that say so.
  std::vector<std::string> calls;
  auto opened = X11Pasteboard::open({}, [&](std::string_view mime, std::span<const std::uint8_t> bytes) {
    calls.emplace_back(mime);
    std::string text(bytes.begin(), bytes.end());
    if (text == "damaged") return std::optional<std::vector<std::uint8_t>>();
    const std::string png = "PNG of " + std::string(mime) + ": " + text;
    return std::optional<std::vector<std::uint8_t>>(std::in_place, png.begin(), png.end());
  });
  ASSERT_TRUE(opened.has_value());
  auto& pasteboard = **opened;
  struct Case {
    const char* name;
    Offers offers;
    Strings types;
    std::optional<std::string> png;
    Strings transcoded;  // the formats handed to the transcoder
  };
  const std::string png(kPngType), tiff(kTiffType);
  const Case cases[] = {
      {"jpeg only", {{"image/jpeg", "jfif"}}, {png, "image/jpeg"}, "PNG of image/jpeg: jfif", {"image/jpeg"}},
      {"webp preferred to gif",
       {{"image/gif", "gif89a"}, {"image/webp", "riff"}},
       {png, "image/gif", "image/webp"},
       "PNG of image/webp: riff",
       {"image/webp"}},
      {"an offered png is read as it is",
       {{"image/jpeg", "jfif"}, {"image/png", "png bytes"}},
       {png, "image/jpeg"},
       "png bytes",
       {}},
      {"tiff is read by the program itself",
       {{"image/tiff", "II*"}, {"image/bmp", "BM"}},
       {tiff, "image/bmp"},
       std::nullopt,
       {}},
      {"data the transcoder refuses", {{"image/bmp", "damaged"}}, {png, "image/bmp"}, std::nullopt, {"image/bmp"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    const auto before = pasteboard.change_count();
    TestOwner owner(c.offers);
    wait_for_change(pasteboard, before);
    EXPECT_EQ(pasteboard.types(), c.types);
    EXPECT_EQ(pasteboard.data_for_type(kPngType), c.png);
    EXPECT_EQ(calls, c.transcoded);
  }
  // Without a transcoder nothing stands in for PNG.
  const auto before = pasteboard_->change_count();
  TestOwner owner(Offers{{"image/jpeg", "jfif"}});
  wait_for_change(*pasteboard_, before);
  EXPECT_EQ(pasteboard_->types(), Strings{"image/jpeg"});
  EXPECT_EQ(pasteboard_->data_for_type(kPngType), std::nullopt);
}

// The reads a capture makes of one change, as the monitor makes them: the markers, the origin, the snapshot.
Result<clipboard::PasteboardSnapshot> read_change(Pasteboard& pasteboard) {
  const ChangeReads reads(pasteboard, clipboard::monitor::kChangeReadBudget);
  (void)pasteboard.types();
  (void)clipboard::read_device_origin(pasteboard);
  return clipboard::read_pasteboard_snapshot(pasteboard);
}

TEST_F(PasteboardReadTest, OneChangeAsksForTargetsOnceAndConvertsEachTargetAtMostOnce) {
  const auto before = pasteboard_->change_count();
  TestOwner owner(Offers{{"UTF8_STRING", "words"}, {"text/plain", "words"}, {"text/html", "<b>words</b>"}});
  wait_for_change(*pasteboard_, before);
  const auto snapshot = read_change(*pasteboard_);
  ASSERT_TRUE(snapshot.has_value());
  EXPECT_EQ(snapshot->text, "words");
  EXPECT_EQ(snapshot->html, "<b>words</b>");
  EXPECT_EQ(owner.requests("TARGETS"), 1);
  for (const char* target : {"UTF8_STRING", "text/plain", "text/html"}) EXPECT_LE(owner.requests(target), 1) << target;

  // The change's reads are over: a later read asks the owner again.
  EXPECT_EQ(pasteboard_->string_for_type(kStringType), "words");
  EXPECT_EQ(owner.requests("TARGETS"), 2);
}

TEST_F(PasteboardReadTest, OneChangesReadsEndTogetherWithinTheirBudget) {
  struct Case {
    const char* name;
    Offers offers;
    Answer answer;
  };
  Offers many;
  for (int i = 0; i < 40; ++i) many.emplace_back("text/html-" + std::to_string(i), "<i>never</i>");
  many.emplace_back("UTF8_STRING", "never");
  const Case cases[] = {
      // Forty targets listed and none given: the first that does not answer ends the change's reads.
      {"targets that never answer", many, Answer::TargetsOnly},
      // Each chunk comes within a conversion's time-out, but the text alone would take 3 s.
      {"a trickling owner", Offers{{"UTF8_STRING", "slow"}, {"text/html", "<i>slow</i>"}}, Answer::Trickle},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = pasteboard_->change_count();
    TestOwner owner(c.offers, c.answer);
    wait_for_change(*pasteboard_, before);
    const auto snapshot = read_change(*pasteboard_);
    EXPECT_FALSE(snapshot.has_value()) << "an owner that does not answer leaves the clipboard unavailable";
    EXPECT_EQ(owner.requests("TARGETS"), 1);
    EXPECT_EQ(owner.requests("UTF8_STRING"), 1);
    // Nothing more was asked once the text gave up: every later read answered at once.
    for (const auto& [target, bytes] : c.offers) {
      if (target != "UTF8_STRING") {
        EXPECT_EQ(owner.requests(target), 0) << target;
      }
    }
  }
}

TEST(PasteboardOpenTest, NoDisplayIsAnErrorValue) {
  ScopedEnvironment env;
  env.unset("DISPLAY");
  auto pasteboard = x11::X11Pasteboard::open();
  ASSERT_FALSE(pasteboard.has_value());
  EXPECT_EQ(pasteboard.error().display(), "internal error: cannot open X display (DISPLAY is not set)");
  auto named = x11::X11Pasteboard::open(":65000");
  ASSERT_FALSE(named.has_value());
  EXPECT_EQ(named.error().display(), "internal error: cannot open X display \":65000\"");
}

}  // namespace
}  // namespace quorvane::platform::testing
