/*
 * Pins exact results of the small core helpers: whitespace trimming, timestamps, UUIDs, SHA-256,
 * UTF-8 repair and system error texts. The tests are independent of one another and share no
 * state. Inputs are mostly raw bytes, so that edge cases such as cut sequences and embedded NULs
 * reach the helpers unchanged.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "core/os_error.h"
#include "core/sha256.h"
#include "core/timestamp.h"
#include "core/unicode_whitespace.h"
#include "core/utf8.h"
#include "core/uuid.h"

namespace quorvane {
namespace {

TEST(UnicodeWhitespace, TrimsExactlyTheWhiteSpaceSet) {
  struct Case {
    const char* input;
    const char* trimmed;
  };
  const Case kCases[] = {
      {"  abc\t\n", "abc"},
      {"\v\f\rx\r", "x"},
      {"\xC2\x85x\xC2\xA0", "x"},                                  // U+0085, U+00A0
      {"\xE1\x9A\x80x\xE2\x80\x80\xE2\x80\x8A", "x"},              // U+1680, U+2000, U+200A
      {"\xE2\x80\xA8\xE2\x80\xA9x\xE2\x80\xAF", "x"},              // U+2028, U+2029, U+202F
      {"\xE2\x81\x9Fx\xE3\x80\x80", "x"},                          // U+205F, U+3000
      {"\xE2\x80\x8Bx\xE2\x80\x8B", "\xE2\x80\x8Bx\xE2\x80\x8B"},  // U+200B is not White_Space
      {"\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},                          // nor is the byte-order mark
      {"\xE2\x80\x8Bx\xE2\x80\x8B", "\xE2\x80\x8Bx\xE2\x80\x8B"},
      {"a b", "a b"},
      {" \xC2\xA0 ", ""},
      {"", ""},
      {"\xFFx\xC2", "\xFFx\xC2"},  // invalid UTF-8 is left alone
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(trim_unicode_whitespace(c.input), c.trimmed);
  }
}

TEST(Timestamp, FormatsUtcWithTruncatedMilliseconds) {
  using namespace std::chrono;
  // 123999 microseconds must print as .123; rounding to the nearest millisecond would give .124.
  const auto t = sys_days{2025y / March / 1} + 14h + 5min + 9s + 123999us;
  EXPECT_EQ(format_timestamp(t), "2025-03-01T14:05:09.123Z");
  EXPECT_EQ(format_timestamp(sys_days{1970y / January / 1}), "1970-01-01T00:00:00.000Z");
  // Before the epoch the time has to be floored to the earlier second: -1 ms is second 59 plus 999
  // ms, not second 0 minus 1 ms.
  EXPECT_EQ(format_timestamp(sys_days{1970y / January / 1} - 1ms), "1969-12-31T23:59:59.999Z");
}

TEST(Uuid, IsVersionFourLowerCaseHyphenated) {
  // The fixed 4 is the version digit, and [89ab] is the digit whose top two bits are 10, the RFC
  // variant.
  const std::regex shape("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    auto id = new_uuid_v4();
    // An assertion, not an expectation, because the lines below dereference the id.
    ASSERT_TRUE(id.has_value());
    EXPECT_TRUE(std::regex_match(*id, shape)) << *id;
    seen.insert(*id);
  }
  EXPECT_EQ(seen.size(), 200u);
}

TEST(Sha256, KnownDigestsAndIncrementalUpdate) {
  EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // The explicit length 10 keeps the NUL and what follows it; without it the string would end
  // after "text".
  const std::string with_nul("text\0hello", 10);
  EXPECT_EQ(Sha256().update("text").update(std::string_view("\0", 1)).update("hello").finish_hex(),
            sha256_hex(with_nul));
}

TEST(Utf8, InvalidSequencesBecomeOneReplacementEach) {
  struct Case {
    std::string input;
    std::string output;
  };
  // Some literals are split in two because a hex escape takes in every hex digit after it: "\xFFb"
  // would be read as one escape.
  const Case kCases[] = {
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"\xE2\x82", "\xEF\xBF\xBD"},  // truncated sequence: one replacement
      {"\xE2\x82x", "\xEF\xBF\xBDx"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong form: each byte invalid
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"0123456789abcdef\xFF", "0123456789abcdef\xEF\xBF\xBD"},  // after whole words of ASCII
      {"01234567\xC3\xA9"
       "89abcdef\xC3",
       "01234567\xC3\xA9"
       "89abcdef\xEF\xBF\xBD"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(to_valid_utf8(c.input), c.output);
    // Text counts as valid exactly when the conversion leaves it unchanged, so one table tests
    // both functions.
    EXPECT_EQ(is_valid_utf8(c.input), c.input == c.output) << c.input;
  }
}

TEST(OsError, TextEndsWithErrorNumber) {
  EXPECT_EQ(os_error_text(13), "Permission denied (os error 13)");
  EXPECT_EQ(os_error_text(2), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace quorvane
