/*
 * Sends texts to mask_secret_text and compares what stays readable around a run of eight bullets,
 * whose length is the same for every text.
 */
#include <gtest/gtest.h>

#include "command_fixture.h"

namespace quorvane::commands::testing {
namespace {

using nlohmann::json;

class SecretMask : public CommandTest {};

TEST_F(SecretMask, KeepsABeginningUpToTheLastSeparatorAndTheLastFourCharacters) {
  const std::string bullets = "••••••••";
  struct Case {
    const char* text;
    std::string masked;
  };
  // Ten characters are hidden whole, eleven show four at each end. In abcdefghi_j the separator at
  // index 9 would show ten at the start, but the last four are kept apart, and 11 - 4 leaves
  // seven. Surrounding blanks are trimmed first. Lengths count characters and not bytes: twelve é
  // show four and four.
  const Case cases[] = {
      {"0123456789", bullets},
      {"01234567890", "0123" + bullets + "7890"},
      {"sk_abcdefghijklmnop", "sk_a" + bullets + "mnop"},        // separator at index 2: still 4
      {"abc-def_ghijklmnop", "abc-def_" + bullets + "mnop"},     // the last separator decides
      {"abcdefghijklm_nopqrstu", "abcd" + bullets + "rstu"},     // after the twelfth character: ignored
      {"abcdefghijk_mnopq", "abcdefghijk_" + bullets + "nopq"},  // index 11: twelve shown
      {"abcdef-ghij", "abcdef-" + bullets + "ghij"},             // cut to all but the last four
      {"abcdefghi_j", "abcdefg" + bullets + "hi_j"},
      {" \n sk-live-0123456789 \t", "sk-live-" + bullets + "6789"},
      {"éééééééééééé", "éééé" + bullets + "éééé"},
      {"   ", bullets},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto answer = invoke("mask_secret_text", json{{"text", c.text}});
    ASSERT_TRUE(answer.ok) << answer.json;
    EXPECT_EQ(answer.value(), c.masked);
  }
  EXPECT_EQ(invoke("mask_secret_text", json{{"text", nullptr}}).error(),
            "invalid args `text` for command `mask_secret_text`: invalid type: null, expected a string");
}

}  // namespace
}  // namespace quorvane::commands::testing
