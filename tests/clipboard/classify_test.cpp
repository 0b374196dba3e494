#include "clipboard/classify.h"

#include <gtest/gtest.h>

#include "clipboard/capture_fields.h"
#include "clipboard/content_hash.h"

namespace quorvane::clipboard {
namespace {

TEST(ClassifyTest, ParsesColours) {
  struct Case {
    const char* text;
    std::optional<std::string> color;
  };
  const Case cases[] = {
      {"#abc", "#AABBCC"},
      {"#fff", "#FFFFFF"},
      {"#ffff", "#FFFFFFFF"},
      {"#1a2b3c4d", "#1A2B3C4D"},
      {"#A0b1C2", "#A0B1C2"},
      {"#fffff", std::nullopt},
      {"#ggg", std::nullopt},
      {" #fff", std::nullopt},
      {"#fff\n", std::nullopt},
      {"#", std::nullopt},
      {"rgb(255, 128, 0)", "#FF8000"},
      {"RGBA(255,128,0,0.5)", "#FF8000"},
      {"rgb(10,20,30)", "#0A141E"},
      {"rgb( 10 , 20 , 30 )", "#0A141E"},
      {"rgb(+10,020,0)", "#0A1400"},
      {"rgb(1,2,3,anything)", "#010203"},
      {"rgb(10,20)", std::nullopt},
      {"rgb(10,300,0)", std::nullopt},
      {"rgb(-1,2,3)", std::nullopt},
      {"rgb(1,2,3", std::nullopt},
      {"rgb(1,2,3))", std::nullopt},
      {"rgb(1.5,2,3)", std::nullopt},
      {"rgb(++1,2,3)", std::nullopt},
      {"rgb(,1,2)", std::nullopt},
      {"#rgb(1,2,3)", std::nullopt},
      {" rgb(1,2,3)", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_color(c.text), c.color);
  }
}

TEST(ClassifyTest, ClassifiesColoursLinksAndText) {
  struct Case {
    const char* text;
    bool with_html;
    TextKind kind;
    std::optional<std::string> color_hex;
    std::optional<std::string> link_title;
  };
  const Case cases[] = {
      {"#fff", false, TextKind::Color, "#FFFFFF", std::nullopt},
      {"#fff", true, TextKind::Color, "#FFFFFF", std::nullopt},
      {"https://Example.COM/a?b", false, TextKind::Url, std::nullopt, "example.com"},
      {"https://example.com", true, TextKind::Url, std::nullopt, "example.com"},
      {"http://[::1]:8080/", false, TextKind::Url, std::nullopt, "[::1]"},
      {"ftp://example.com/file", false, TextKind::Text, std::nullopt, std::nullopt},
      {"https://example.com\nsecond line", false, TextKind::Text, std::nullopt, std::nullopt},
      {"https://example.com\r", false, TextKind::Text, std::nullopt, std::nullopt},
      {" https://example.com", false, TextKind::Text, std::nullopt, std::nullopt},
      {"https://exa mple.com", false, TextKind::Text, std::nullopt, std::nullopt},
      {"example.com", false, TextKind::Text, std::nullopt, std::nullopt},
      {"hello world", false, TextKind::Text, std::nullopt, std::nullopt},
      {"hello world", true, TextKind::RichText, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<std::string> html = c.with_html ? std::optional<std::string>("<b>x</b>") : std::nullopt;
    const TextClassification result = classify_text(c.text, html);
    EXPECT_EQ(result.kind, c.kind);
    EXPECT_EQ(result.color_hex, c.color_hex);
    EXPECT_EQ(result.link_title, c.link_title);
  }
}

TEST(ContentHashTest, HashesKindNameZeroByteAndPayload) {
  EXPECT_EQ(compute_content_hash("text", "abc"), "913e2cec540f72fbae8c1ce3c2e393214917f26b602bd937e7b0d1afa11fce12");
}

TEST(CaptureFieldsTest, FillsTheFieldsOfEachKind) {
  const std::string html = "<p>#fff</p>";

  CaptureFields color = text_fields("#fff", html);
  EXPECT_EQ(color.kind, "color");
  EXPECT_EQ(color.color_hex, "#FFFFFF");
  EXPECT_EQ(color.rich_text, html);
  EXPECT_EQ(color.link_title, std::nullopt);
  EXPECT_EQ(color.content_hash, compute_content_hash("color", "#fff"));

  CaptureFields link = text_fields("https://EXAMPLE.com/x", html);
  EXPECT_EQ(link.kind, "url");
  EXPECT_EQ(link.link_title, "example.com");
  EXPECT_EQ(link.rich_text, html);
  EXPECT_EQ(link.byte_size, 21);
  EXPECT_EQ(link.content_hash, compute_content_hash("url", "https://EXAMPLE.com/x"));

  CaptureFields plain = text_fields("abc", std::nullopt);
  CaptureFields styled = text_fields("abc", "<b>abc</b>");
  EXPECT_EQ(plain.kind, "text");
  EXPECT_EQ(plain.rich_text, std::nullopt);
  EXPECT_EQ(styled.kind, "rich_text");
  EXPECT_EQ(styled.rich_text, "<b>abc</b>");
  EXPECT_EQ(styled.plain_text, "abc");
  EXPECT_EQ(styled.content_hash, plain.content_hash);
  EXPECT_EQ(plain.content_hash, "913e2cec540f72fbae8c1ce3c2e393214917f26b602bd937e7b0d1afa11fce12");

  CaptureFields file = file_reference_fields("/Users/a/report.pdf");
  EXPECT_EQ(file.kind, "file_reference");
  EXPECT_EQ(file.plain_text, "/Users/a/report.pdf");
  EXPECT_EQ(file.link_title, "report.pdf");
  EXPECT_EQ(file.byte_size, 19);
  EXPECT_EQ(file.content_hash, "ef9046f0d4ab92d1f7323c27adb06be6d92d245ed6b6ea9e3005df8130839985");
  EXPECT_EQ(file.rich_text, std::nullopt);

  // The caption and the hash come from the decoded image; the size from the stored PNG.
  const RgbaImage image{2, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
  CaptureFields picture = image_fields(image, std::vector<std::uint8_t>(5, 0));
  EXPECT_EQ(picture.kind, "image");
  EXPECT_EQ(picture.plain_text, "Image 2\u00D71");
  EXPECT_EQ(picture.byte_size, 5);
  EXPECT_EQ(picture.png_bytes, std::vector<std::uint8_t>(5, 0));
  EXPECT_EQ(picture.content_hash, "51e850be7f0f64374c676e9f969e9f47e3c803f8f4ec899022d3058d811787f0");
}

TEST(CaptureFieldsTest, FileNameIsTheLastRealComponent) {
  struct Case {
    const char* path;
    std::optional<std::string> name;
  };
  const Case cases[] = {
      {"/Users/a/b.txt", "b.txt"}, {"/Users/a/dir/", "dir"}, {"/Users/a/dir/.", "dir"},
      {"/Users/a/dir/./", "dir"},  {"/", std::nullopt},      {"//", std::nullopt},
      {"/a/..", std::nullopt},     {"/a/../", std::nullopt}, {"/a/..b", "..b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(file_name_of(c.path), c.name);
  }
}

}  // namespace
}  // namespace quorvane::clipboard
