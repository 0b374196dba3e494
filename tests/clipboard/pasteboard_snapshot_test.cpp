#include "clipboard/pasteboard_snapshot.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_pasteboard.h"

namespace quorvane::clipboard {
namespace {

using platform::PasteboardItem;
using platform::PropertyList;
using platform::fake::FakePasteboard;

// 2x1 RGBA PNG: opaque red, then blue at half alpha.
const unsigned char kPng[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
                              0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4,
                              0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00, 0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
                              0xcf, 0xc0, 0x00, 0x42, 0x0d, 0x00, 0x0f, 0x7a, 0x03, 0x7e, 0x77, 0xe9, 0x7f, 0x97, 0x00,
                              0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
// 1x2 uncompressed RGB TIFF: green above white.
const unsigned char kTiff[] = {
    0x49, 0x49, 0x2a, 0x00, 0x08, 0x00, 0x00, 0x00, 0x0a, 0x00, 0x00, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
    0x00, 0x00, 0x00, 0x01, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x01, 0x03, 0x00,
    0x03, 0x00, 0x00, 0x00, 0x86, 0x00, 0x00, 0x00, 0x03, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
    0x00, 0x06, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x11, 0x01, 0x04, 0x00, 0x01, 0x00,
    0x00, 0x00, 0x8c, 0x00, 0x00, 0x00, 0x15, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x16,
    0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x17, 0x01, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00,
    0x06, 0x00, 0x00, 0x00, 0x1c, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x08, 0x00, 0x08, 0x00, 0x08, 0x00, 0x00, 0xff, 0x00, 0xff, 0xff, 0xff};

std::string bytes(const unsigned char* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}
const std::string kPngBytes = bytes(kPng, sizeof kPng);
const std::string kTiffBytes = bytes(kTiff, sizeof kTiff);
const std::string kCorrupt = "\x89PNG\r\n\x1a\n not really an image";
const RgbaImage kPngImage{2, 1, {255, 0, 0, 255, 0, 0, 255, 128}};
const RgbaImage kTiffImage{1, 2, {0, 255, 0, 255, 255, 255, 255, 255}};

PasteboardItem item(std::string type, std::string value) {
  return PasteboardItem{{{std::move(type), std::move(value)}}};
}

Result<PasteboardSnapshot> snapshot_of(FakePasteboard::Contents contents) {
  FakePasteboard pasteboard;
  pasteboard.set_contents(std::move(contents));
  return read_pasteboard_snapshot(pasteboard);
}

TEST(PasteboardSnapshotTest, TextComesFromTheFirstItemThatHasOne) {
  FakePasteboard::Contents second;
  second.items = std::vector{item("public.html", "<b>x</b>"), item("public.utf8-plain-text", "second")};
  EXPECT_EQ(snapshot_of(second)->text, "second");

  FakePasteboard::Contents empty_first;
  empty_first.items = std::vector{item("public.utf8-plain-text", ""), item("public.utf8-plain-text", "later")};
  EXPECT_EQ(snapshot_of(empty_first)->text, "");

  FakePasteboard::Contents invalid;
  invalid.items = std::vector{item("public.utf8-plain-text",
                                   "a\xFF"
                                   "b")};
  EXPECT_EQ(snapshot_of(invalid)->text,
            "a\xEF\xBF\xBD"
            "b");

  FakePasteboard::Contents none;
  none.items = std::vector{item("public.png", "x")};
  EXPECT_EQ(snapshot_of(none)->text, std::nullopt);

  // A failed read ends the snapshot: nothing after the item listing is asked.
  FakePasteboard pasteboard;
  FakePasteboard::Contents nil;
  nil.items = std::nullopt;
  nil.types = std::vector<std::string>{"public.png", "public.html"};
  pasteboard.set_contents(nil);
  EXPECT_EQ(read_pasteboard_snapshot(pasteboard).error(), AppError::clipboard_unavailable());
  EXPECT_EQ(pasteboard.read_calls(), 1);
}

TEST(PasteboardSnapshotTest, ImageFromPngThenTiff) {
  struct Case {
    const char* name;
    std::vector<std::string> types;
    std::optional<std::string> png;
    std::optional<std::string> tiff;
    Result<std::optional<RgbaImage>> image;
  };
  const Case cases[] = {
      {"png wins", {"public.png", "public.tiff"}, kPngBytes, kTiffBytes, kPngImage},
      {"corrupt png falls back", {"public.png", "public.tiff"}, kCorrupt, kTiffBytes, kTiffImage},
      {"empty png falls back", {"public.png", "public.tiff"}, "", kTiffBytes, kTiffImage},
      {"png only read under its type", {"public.tiff"}, kPngBytes, kTiffBytes, kTiffImage},
      {"corrupt tiff fails",
       {"public.png", "public.tiff"},
       kCorrupt,
       kCorrupt,
       fail(AppError::clipboard_unavailable().in_step("read_image"))},
      {"no image", {"public.utf8-plain-text"}, std::nullopt, std::nullopt, std::nullopt},
      {"corrupt png alone", {"public.png"}, kCorrupt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakePasteboard::Contents contents;
    contents.types = c.types;
    if (c.png) contents.data.emplace_back("public.png", *c.png);
    if (c.tiff) contents.data.emplace_back("public.tiff", *c.tiff);
    const auto snapshot = snapshot_of(contents);
    ASSERT_EQ(snapshot.has_value(), c.image.has_value());
    if (snapshot) {
      EXPECT_EQ(snapshot->image, *c.image);
    } else {
      EXPECT_EQ(snapshot.error(), c.image.error());
    }
  }
}

TEST(PasteboardSnapshotTest, FilePathFromFileUrlsAndLegacyTypes) {
  struct Case {
    const char* name;
    FakePasteboard::Contents contents;
    std::optional<std::string> path;
  };
  auto with = [](std::vector<std::string> types, std::vector<std::pair<std::string, std::string>> data,
                 std::vector<std::pair<std::string, PropertyList>> lists = {}, std::vector<PasteboardItem> items = {}) {
    FakePasteboard::Contents contents;
    contents.types = std::move(types);
    contents.data = std::move(data);
    contents.property_lists = std::move(lists);
    contents.items = std::move(items);
    return contents;
  };
  const PropertyList filenames{PropertyList::Kind::Array,
                               "",
                               {{PropertyList::Kind::String, "/Users/a/first.txt", {}},
                                {PropertyList::Kind::String, "/Users/a/second.txt", {}}}};
  const PropertyList not_strings{PropertyList::Kind::Array, "", {{PropertyList::Kind::Other, "", {}}}};
  const Case cases[] = {
      {"finder copy", with({"public.file-url"}, {{"public.file-url", "file:///Users/a/My%20File.txt"}}),
       "/Users/a/My File.txt"},
      {"on an item only", with({}, {}, {}, {item("public.file-url", "file://localhost/tmp/x")}), "/tmp/x"},
      {"other file-url type", with({"org.example.file-url-list"}, {{"org.example.file-url-list", "file:///tmp/y"}}),
       "/tmp/y"},
      {"legacy filenames list", with({"NSFilenamesPboardType"}, {}, {{"NSFilenamesPboardType", filenames}}),
       "/Users/a/first.txt"},
      {"legacy filenames string", with({"NSFilenamesPboardType"}, {{"NSFilenamesPboardType", "/tmp/z"}}), "/tmp/z"},
      {"promised file",
       with({"com.apple.pasteboard.promised-file-name"},
            {{"com.apple.pasteboard.promised-file-name", "file:///tmp/promised"}}),
       "/tmp/promised"},
      {"file-url types get no list read",
       with({"org.example.file-url-list"}, {}, {{"org.example.file-url-list", filenames}}), std::nullopt},
      {"list without a string", with({"NSFilenamesPboardType"}, {}, {{"NSFilenamesPboardType", not_strings}}),
       std::nullopt},
      {"not a candidate", with({"public.utf8-plain-text"}, {{"public.utf8-plain-text", "/tmp/x"}}), std::nullopt},
      {"not a path", with({"public.file-url"}, {{"public.file-url", "https://example.com/"}}), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakePasteboard pasteboard;
    pasteboard.set_contents(c.contents);
    EXPECT_EQ(read_file_url_path(pasteboard), c.path);
  }
}

TEST(PasteboardSnapshotTest, HtmlNeedsMarkup) {
  FakePasteboard::Contents contents;
  contents.types = std::vector<std::string>{"public.html", "text/html", "public.utf8-plain-text"};
  contents.data = {{"public.html", "no markup here"}, {"text/html", "<b>bold</b>"}, {"public.utf8-plain-text", "<i>"}};
  EXPECT_EQ(snapshot_of(contents)->html, "<b>bold</b>");

  contents.data = {{"public.html", "no markup here"}};
  EXPECT_EQ(snapshot_of(contents)->html, std::nullopt);
}

TEST(PasteboardSnapshotTest, HtmlEndsAtItsFirstNul) {
  using namespace std::string_literals;
  // LibreOffice ends the HTML it offers with a NUL byte.
  const struct {
    std::string offered;
    std::optional<std::string> html;
  } kCases[] = {{"<p>cell</p>\0"s, "<p>cell</p>"},
                {"<p>a</p>\0<p>b</p>"s, "<p>a</p>"},
                {"\0<p>after</p>"s, std::nullopt}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.offered);
    FakePasteboard::Contents contents;
    contents.types = std::vector<std::string>{"public.html"};
    contents.data = {{"public.html", c.offered}};
    EXPECT_EQ(snapshot_of(contents)->html, c.html);
  }
}

TEST(PasteboardSnapshotTest, RemoteTypesMarkTheOtherDevice) {
  struct Case {
    std::optional<std::vector<std::string>> types;
    std::optional<std::string> origin;
  };
  const Case cases[] = {
      {std::vector<std::string>{"public.utf8-plain-text", "com.apple.is-remote-clipboard"}, "iphone"},
      {std::vector<std::string>{"com.apple.AutomaticTransfer.marker"}, "iphone"},
      {std::vector<std::string>{"public.utf8-plain-text", "com.apple.Remote"}, std::nullopt},
      {std::vector<std::string>{}, std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    FakePasteboard pasteboard;
    FakePasteboard::Contents contents;
    contents.types = c.types;
    pasteboard.set_contents(contents);
    EXPECT_EQ(read_device_origin(pasteboard), c.origin);
  }
}

TEST(PasteboardSnapshotTest, ReadsEveryPartOfOneChange) {
  FakePasteboard::Contents contents;
  contents.types = std::vector<std::string>{"public.utf8-plain-text", "public.png", "public.html", "public.file-url"};
  contents.items = std::vector{item("public.utf8-plain-text", "caption")};
  contents.data = {{"public.png", kPngBytes}, {"public.html", "<p>caption</p>"}, {"public.file-url", "file:///tmp/a"}};
  const auto snapshot = snapshot_of(contents);
  ASSERT_TRUE(snapshot.has_value());
  EXPECT_EQ(snapshot->text, "caption");
  EXPECT_EQ(snapshot->image, kPngImage);
  EXPECT_EQ(snapshot->file_path, "/tmp/a");
  EXPECT_EQ(snapshot->html, "<p>caption</p>");
}

}  // namespace
}  // namespace quorvane::clipboard
