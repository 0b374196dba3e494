/*
 * Checks the typed field readers against one small parsed object, comparing values on success and
 * whole message texts on failure, so a change of wording fails here too.
 */
#include "commands/json_read.h"

#include <gtest/gtest.h>

namespace json_read = quorvane::commands::json_read;
using nlohmann::json;

namespace {

// Record fields: required ones report the missing field by name; optional ones take null as absent.
TEST(JsonRead, RecordFields) {
  // `name` is absent while `body` is null, which keeps the two cases apart: absence gives the
  // missing-field message, null a type message.
  const json draft = json::parse(R"({"title": "t", "body": null, "limit": 3, "flag": "yes"})");
  EXPECT_EQ(json_read::field_string(draft, "title"), "t");
  EXPECT_EQ(json_read::field_string(draft, "name").error().message(), "missing field `name`");
  EXPECT_EQ(json_read::field_string(draft, "body").error().message(), "invalid type: null, expected a string");
  EXPECT_EQ(json_read::field_optional_string(draft, "body").value(), std::nullopt);
  EXPECT_EQ(json_read::field_optional_int64(draft, "limit").value(), std::optional<std::int64_t>(3));
  EXPECT_EQ(json_read::field_optional_boolean(draft, "flag").error().message(),
            "invalid type: string \"yes\", expected a boolean");
}

}  // namespace
