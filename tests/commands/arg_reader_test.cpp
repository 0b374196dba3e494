#include "commands/arg_reader.h"

#include <gtest/gtest.h>

#include <functional>

using nlohmann::json;
using quorvane::commands::ArgReader;
using quorvane::commands::InvokePayload;

namespace {

enum class Kind { Text, OptText, OptInt, Bool, OptBool, TextList, Record };

// Reads `key` as `kind` and renders the outcome as one comparable text: the value's JSON, or "error: <text>".
std::string read(Kind kind, const InvokePayload& payload, std::string_view key = "value") {
  ArgReader reader("cmd", payload);
  auto render = [](const auto& result) -> std::string {
    if (!result) return "error: " + result.error();
    if constexpr (requires { result->has_value(); }) {
      return result->has_value() ? json(**result).dump() : "absent";
    } else {
      return json(*result).dump();
    }
  };
  switch (kind) {
    case Kind::Text:
      return render(reader.text(key));
    case Kind::OptText:
      return render(reader.optional_text(key));
    case Kind::OptInt:
      return render(reader.optional_integer(key));
    case Kind::Bool:
      return render(reader.boolean(key));
    case Kind::OptBool:
      return render(reader.optional_boolean(key));
    case Kind::TextList:
      return render(reader.text_list(key));
    case Kind::Record:
      return render(reader.record(key, "SettingsPatch"));
  }
  return "";
}

const std::string kPrefix = "error: invalid args `value` for command `cmd`: ";
const std::string kMissing = kPrefix + "command cmd missing required key value";

struct Case {
  Kind kind;
  const char* args;  // the JSON arguments value
  std::string expected;
};

TEST(ArgReader, ReadsEachKindWithTheReaderTexts) {
  const Case cases[] = {
      // Required text: the empty string is a value; null and missing are refused.
      {Kind::Text, R"({"value": ""})", R"("")"},
      {Kind::Text, R"({"value": "a\"b"})", R"("a\"b")"},
      {Kind::Text, R"({})", kMissing},
      {Kind::Text, R"({"value": null})", kPrefix + "invalid type: null, expected a string"},
      {Kind::Text, R"({"value": 5})", kPrefix + "invalid type: integer `5`, expected a string"},
      {Kind::Text, R"({"Value": "x"})", kMissing},
      // Optional text: missing and null are absent alike.
      {Kind::OptText, R"({})", "absent"},
      {Kind::OptText, R"({"value": null})", "absent"},
      {Kind::OptText, R"({"value": "q"})", R"("q")"},
      {Kind::OptText, R"({"value": true})", kPrefix + "invalid type: boolean `true`, expected a string"},
      // Optional integer: the signed 64-bit range, no fractions.
      {Kind::OptInt, R"({"value": null})", "absent"},
      {Kind::OptInt, R"({"value": -9223372036854775808})", "-9223372036854775808"},
      {Kind::OptInt, R"({"value": 9223372036854775807})", "9223372036854775807"},
      {Kind::OptInt, R"({"value": 9223372036854775808})",
       kPrefix + "invalid value: integer `9223372036854775808`, expected i64"},
      {Kind::OptInt, R"({"value": 1.5})", kPrefix + "invalid type: floating point `1.5`, expected i64"},
      {Kind::OptInt, R"({"value": 2.0})", kPrefix + "invalid type: floating point `2.0`, expected i64"},
      {Kind::OptInt, R"({"value": 1e30})", kPrefix + "invalid type: floating point `1e30`, expected i64"},
      {Kind::OptInt, R"({"value": "5"})", kPrefix + "invalid type: string \"5\", expected i64"},
      // Required boolean.
      {Kind::Bool, R"({"value": false})", "false"},
      {Kind::Bool, R"({"value": "true"})", kPrefix + "invalid type: string \"true\", expected a boolean"},
      {Kind::Bool, R"({"value": 1})", kPrefix + "invalid type: integer `1`, expected a boolean"},
      {Kind::Bool, R"({"value": null})", kPrefix + "invalid type: null, expected a boolean"},
      {Kind::Bool, R"({})", kMissing},
      {Kind::OptBool, R"({"value": null})", "absent"},
      // List of texts: every element must be a string.
      {Kind::TextList, R"({"value": []})", "[]"},
      {Kind::TextList, R"({"value": ["a", "b"]})", R"(["a","b"])"},
      {Kind::TextList, R"({"value": "a"})", kPrefix + "invalid type: string \"a\", expected a sequence"},
      {Kind::TextList, R"({"value": ["a", 5]})", kPrefix + "invalid type: integer `5`, expected a string"},
      {Kind::TextList, R"({"value": {}})", kPrefix + "invalid type: map, expected a sequence"},
      // Record: an object, named in its type error.
      {Kind::Record, R"({"value": {"theme": "black"}})", R"({"theme":"black"})"},
      {Kind::Record, R"({"value": [1]})", kPrefix + "invalid type: sequence, expected struct SettingsPatch"},
      {Kind::Record, R"({"value": null})", kPrefix + "invalid type: null, expected struct SettingsPatch"},
      {Kind::Record, R"({})", kMissing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(read(c.kind, InvokePayload(json::parse(c.args))), c.expected);
  }
}

TEST(ArgReader, ArgumentsThatAreNotAnObjectLeaveOptionalsAbsentAndRequiredMissing) {
  for (const char* args : {"[1, 2]", R"("value")", "null", "7"}) {
    SCOPED_TRACE(args);
    InvokePayload payload(json::parse(args));
    EXPECT_EQ(read(Kind::OptText, payload), "absent");
    EXPECT_EQ(read(Kind::OptInt, payload), "absent");
    EXPECT_EQ(read(Kind::Text, payload), kMissing);
    EXPECT_EQ(read(Kind::TextList, payload), kMissing);
  }
}

TEST(ArgReader, ABytesPayloadFailsEveryRead) {
  InvokePayload payload(std::vector<std::uint8_t>{1, 2, 3});
  const std::string expected =
      kPrefix + "command cmd expected a value for key value but the IPC call used a bytes payload";
  for (Kind kind : {Kind::Text, Kind::OptText, Kind::OptInt, Kind::Bool, Kind::TextList, Kind::Record}) {
    EXPECT_EQ(read(kind, payload), expected);
  }
}

TEST(ArgReader, ArgumentsThatCouldNotBeReadFailEveryReadUnderTheKeyAtFault) {
  const InvokePayload under_patch(quorvane::shell::ArgumentsFault{"patch", "duplicate field `darkness`"});
  const InvokePayload whole(quorvane::shell::ArgumentsFault{"", "nesting deeper than 64 levels"});
  for (Kind kind : {Kind::Text, Kind::OptText, Kind::OptInt, Kind::TextList, Kind::Record}) {
    EXPECT_EQ(read(kind, under_patch, "id"),
              "error: invalid args `patch` for command `cmd`: duplicate field `darkness`");
    EXPECT_EQ(read(kind, whole), kPrefix + "nesting deeper than 64 levels");
  }
}

}  // namespace
