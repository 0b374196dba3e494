#include <gtest/gtest.h>

#include "platform/pasteboard.h"
#include "platform/shared/file_uri.h"
#include "platform/shared/selection_text.h"
#include "platform/shared/target_mapping.h"

namespace quorvane::platform::shared {
namespace {

using Strings = std::vector<std::string>;

TEST(SelectionTextTest, Conversions) {
  EXPECT_EQ(latin1_to_utf8("caf\xe9 \xff"), "caf\xc3\xa9 \xc3\xbf");
  EXPECT_EQ(utf8_to_latin1("caf\xc3\xa9"), "caf\xe9");
  EXPECT_EQ(utf8_to_latin1("\xe2\x9c\x93"), std::nullopt);  // U+2713 is beyond Latin-1
  EXPECT_EQ(utf8_to_latin1("a\xe9"), std::nullopt);         // not UTF-8 to begin with

  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"plain \xe2\x9c\x93", "plain \xe2\x9c\x93"},
      {"a\xff"
       "b",
       "a\xef\xbf\xbd"
       "b"},
      {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},                                // overlong form of "/"
      {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},                // a UTF-16 surrogate
      {"\xe2\x9c", "\xef\xbf\xbd\xef\xbf\xbd"},                                // cut short
      {std::string("\xff\xfe<\0b\0=\xd8\x00\xde", 10), "<b\xf0\x9f\x98\x80"},  // UTF-16LE with a pair
      {std::string("\xfe\xff\0<\xd8\x00", 6), "<\xef\xbf\xbd"},                // UTF-16BE, lone surrogate
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(decode_selection_text(c.bytes), c.text);
  }
}

TEST(FileUriTest, PathsAndLists) {
  EXPECT_EQ(file_uri_for_path("/tmp/a b/caf\xc3\xa9%#?.txt"), "file:///tmp/a%20b/caf%C3%A9%25%23%3F.txt");
  struct Case {
    std::string uri;
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {"file:///tmp/a%20b/caf%C3%A9%25%23%3F.txt", "/tmp/a b/caf\xc3\xa9%#?.txt"},
      {"file://localhost/tmp/x", "/tmp/x"},
      {"FILE:///tmp/x", "/tmp/x"},
      {"file:/tmp/x", "/tmp/x"},
      {"file:///tmp/%zz%4", "/tmp/%zz%4"},
      {"file:///tmp/%FF", "/tmp/\xef\xbf\xbd"},
      {"file://server/tmp/x", std::nullopt},
      {"file://", std::nullopt},
      {"https://example.com/x", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(path_for_file_uri(c.uri), c.path);
  }
  EXPECT_EQ(file_uris_in_list("# comment\r\nfile:///a\r\nhttps://x/\r\n\r\nfile:///b"),
            (Strings{"file:///a", "file:///b"}));
  EXPECT_EQ(file_uris_in_list("cut\nfile:///a\nfile:///b\n"), (Strings{"file:///a", "file:///b"}));
  EXPECT_EQ(file_uris_in_list("copy"), Strings{});
}

TEST(TargetMappingTest, TypesForTargets) {
  struct Case {
    const char* name;
    Strings targets;
    bool secret;
    Strings types;
  };
  const std::string s(kStringType), html(kHtmlType), png(kPngType), tiff(kTiffType), file(kFileUrlType);
  const Case cases[] = {
      {"xclip text", {"TARGETS", "UTF8_STRING"}, false, {s}},
      {"browser: mapped first, duplicates once",
       {"TIMESTAMP", "TARGETS", "MULTIPLE", "text/_moz_htmlcontext", "text/html", "text/plain;charset=utf-8",
        "UTF8_STRING", "STRING", "text/plain", "TEXT"},
       false,
       {html, s, "text/_moz_htmlcontext", "TEXT"}},
      {"file manager", {"x-special/gnome-copied-files", "text/uri-list", "UTF8_STRING"}, false, {file, s}},
      {"image", {"image/png", "image/tiff", "SAVE_TARGETS"}, false, {png, tiff}},
      {"password hint that is secret",
       {"UTF8_STRING", "x-kde-passwordManagerHint"},
       true,
       {s, std::string(kConcealedType)}},
      {"password hint of another kind",
       {"UTF8_STRING", "x-kde-passwordManagerHint"},
       false,
       {s, "x-kde-passwordManagerHint"}},
      {"marker names pass unchanged",
       {"org.nspasteboard.TransientType", "UTF8_STRING"},
       false,
       {s, std::string(kTransientType)}},
      {"nothing offered", {"TARGETS"}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(types_for_targets(c.targets, c.secret), c.types);
  }
}

TEST(TargetMappingTest, PngStandsInForImagesOfferedOnlyInOtherFormats) {
  struct Case {
    const char* name;
    Strings targets;
    std::optional<std::string_view> stand_in;
    Strings types;  // with a transcoder: the stand-in keeps its own name among the unmapped targets
  };
  const std::string s(kStringType), png(kPngType), tiff(kTiffType);
  const Case cases[] = {
      {"jpeg only", {"TARGETS", "image/jpeg"}, "image/jpeg", {png, "image/jpeg"}},
      {"jpeg with a caption: the PNG type where the image stands",
       {"image/jpeg", "UTF8_STRING"},
       "image/jpeg",
       {png, s, "image/jpeg"}},
      {"the preferred format of several", {"image/gif", "image/webp"}, "image/webp", {png, "image/gif", "image/webp"}},
      {"bmp", {"image/bmp"}, "image/bmp", {png, "image/bmp"}},
      {"png offered as well", {"image/jpeg", "image/png"}, std::nullopt, {png, "image/jpeg"}},
      {"tiff offered as well", {"image/tiff", "image/gif"}, std::nullopt, {tiff, "image/gif"}},
      {"a format no transcoder reads", {"image/x-icon"}, std::nullopt, {"image/x-icon"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(png_stand_in(c.targets), c.stand_in);
    EXPECT_EQ(types_for_targets(c.targets, false, true), c.types);
  }
  EXPECT_EQ(types_for_targets({"image/jpeg"}, false), Strings{"image/jpeg"}) << "no transcoder, no PNG type";
}

}  // namespace
}  // namespace quorvane::platform::shared
