/*
 * Feeds raw message texts to parse_bridge_message and checks whether the whole message is rejected
 * or only its arguments are marked faulty, which leaves the fault to the named command. outcome()
 * flattens these results and the good one into a line of text, so one table can hold the cases.
 * The bytes payload has a test of its own.
 */
#include "shell/detail/bridge_message.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane::shell {
namespace {

using nlohmann::json;

// depth counts the bracket pairs: 2 gives [[]].
std::string nested_arrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// args goes in unescaped and unchecked, so a case can carry text that no json value could hold,
// such as a repeated key.
std::string invoke_text(const std::string& command, const std::string& args) {
  return R"({"kind":"invoke","command":")" + command + R"(","args":)" + args + "}";
}

// The outcome as one comparable text: "malformed", "args <json>" or "fault <key>: <message>".
std::string outcome(const std::string& text) {
  const auto message = parse_bridge_message(text);
  if (!message) return "malformed";
  // An empty key means that the fault lies in the arguments as a whole, as in "fault : number
  // overflow" for the bare 1e400.
  if (const auto* fault = std::get_if<ArgumentsFault>(&message->args)) {
    return "fault " + fault->key + ": " + fault->message;
  }
  if (const auto* args = std::get_if<json>(&message->args)) return "args " + args->dump();
  return "bytes";
}

TEST(BridgeMessage, FaultsInsideTheArgumentsAreTheCommandsToAnswer) {
  struct Case {
    std::string text;
    std::string expected_prefix;
  };
  // 63 arrays pass and 64 fail, which fits the message object around them taking up one of the 64
  // levels. Object keys come back sorted, since json stores them so: query, limit returns as
  // limit, query.
  const Case cases[] = {
      {invoke_text("list_history", R"({"query":"a","limit":null})"), R"(args {"limit":null,"query":"a"})"},
      {R"({"kind":"invoke","command":"engage_shelf"})", "args null"},
      // 200,000 arrays, about 400 KB: refused at the limit instead of being built and copied.
      {invoke_text("paste_items_joined", R"({"ids":)" + nested_arrays(200'000) + "}"),
       "fault ids: nesting deeper than 64 levels"},
      {invoke_text("delete_item", nested_arrays(63)), "args [[["},
      {invoke_text("delete_item", nested_arrays(64)), "fault : nesting deeper than 64 levels"},
      {invoke_text("update_app_settings", R"({"patch":{"darkness":10,"darkness":20}})"),
       "fault patch: duplicate field `darkness`"},
      {invoke_text("delete_item", R"({"id":"a","id":"b"})"), "fault id: duplicate field `id`"},
      {invoke_text("mask_secret_text", R"({"text":"\ud800"})"), "fault text: parse error"},
      {invoke_text("list_history", R"({"limit":1e400})"), "fault limit: number overflow"},
      {invoke_text("list_history", "1e400"), "fault : number overflow"},
      // Faults outside the arguments of a named command stay the bridge's own.
      {R"({"kind":"invoke","args":{"a":1,"a":2},"command":"delete_item"})", "malformed"},
      {R"({"kind":"invoke","kind":"emit","command":"delete_item"})", "malformed"},
      {R"({"kind":"invoke","command":"delete_item","args":{},"args":{}})", "malformed"},
      {R"({"kind":"emit","event":"e","payload":)" + nested_arrays(100) + "}", "malformed"},
      {R"({"kind":"invoke","command":"\ud800","args":{}})", "malformed"},
      {R"({"kind":"invoke","command":"delete_item","args":{}} trailing)", "malformed"},
      {R"(["kind"])", "malformed"},
      {"", "malformed"},
  };
  for (const auto& c : cases) {
    // Cut short, as one of the texts is about 400 KB long.
    SCOPED_TRACE(c.text.substr(0, 120));
    // Only the start is compared, which leaves the long dumps and the rest of a parse error's
    // wording open.
    EXPECT_EQ(outcome(c.text).substr(0, c.expected_prefix.size()), c.expected_prefix) << outcome(c.text);
  }
}

TEST(BridgeMessage, TakesTheBytesPayloadAndKeepsTheOtherFields) {
  const auto message = parse_bridge_message(R"({"kind":"invoke","command":"c","bytes":[1,2,"x"]})");
  ASSERT_TRUE(message);
  // The "x" turns into 0 instead of failing the message.
  EXPECT_EQ(std::get<std::vector<std::uint8_t>>(message->args), (std::vector<std::uint8_t>{1, 2, 0}));
  EXPECT_EQ(message->fields, json::parse(R"({"kind":"invoke","command":"c"})"));
}

}  // namespace
}  // namespace quorvane::shell
