/*
 * Holds the JSON text writer to nlohmann::json: strings must come out byte for byte as dump()
 * writes them and parse back unchanged, and an object's members must follow the order of the
 * calls.
 */
#include "commands/json_text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace quorvane::commands::json_text {
namespace {

using namespace std::string_literals;

TEST(JsonText, StringsAreWrittenAsTheJsonLibraryDumpsThem) {
  const std::string cases[] = {
      "",
      "plain text",
      "quote \" backslash \\ slash /",
      "\b\f\n\r\t",
      "nul \0 unit \x1f delete \x7f"s,
      "</script>\u2028\u2029",
      "Grüße, 世界 😀",
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text);
    std::string written;
    append_string(written, text);
    EXPECT_EQ(written, nlohmann::json(text).dump());
    EXPECT_EQ(nlohmann::json::parse(written), text);
  }
  // Invalid UTF-8 still gives valid JSON.
  std::string written;
  // \xff and the \xc3 that lacks its continuation byte each become one U+FFFD (EF BF BD); the
  // parenthesis after them is kept.
  append_string(written, "a\xff\xc3(b");
  EXPECT_EQ(written, "\"a\xEF\xBF\xBD\xEF\xBF\xBD(b\"");
}

TEST(JsonText, ObjectsKeepTheirKeyOrder) {
  std::string out;
  {
    ObjectWriter object(out);
    object.string("z", "last first");
    object.optional_string("none", std::nullopt);
    object.integer("n", -5);
    object.boolean("yes", true);
  }
  EXPECT_EQ(out, R"({"z":"last first","none":null,"n":-5,"yes":true})");
}

}  // namespace
}  // namespace quorvane::commands::json_text
