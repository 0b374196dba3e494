/*
 * Checks how settings travel from stored text to typed values. The first tests call the integer
 * and boolean parsers alone. The fixture tests then go through the settings table, where a missing
 * row, text that does not parse and a number out of range each lead to a different result. The
 * last ones cover writing a setting and the errors that come back when the table is gone.
 */
#include <gtest/gtest.h>

#include <limits>

#include "persistence/settings.h"
#include "test_store.h"

namespace quorvane::persistence {
namespace {

using testing::exec;
using testing::query;
using testing::Row;

TEST(ParseIntSetting, AcceptsOnlyASignAndDigitsThatFit) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  struct Case {
    const char* text;
    std::optional<std::int64_t> value;
  };
  // The two values just past the 64-bit limits must be refused, not clamped or wrapped. A leading
  // plus and leading zeros are accepted, while spaces, a second sign and a sign without digits are
  // not.
  const Case kCases[] = {
      {"0", 0},
      {"500", 500},
      {"+2", 2},
      {"-5", -5},
      {"007", 7},
      {"9223372036854775807", kMax},
      {"-9223372036854775808", kMin},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-5", std::nullopt},
      {"--5", std::nullopt},
      {"++5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"82.5", std::nullopt},
      {"1e3", std::nullopt},
      {"0x10", std::nullopt},
      {"12a", std::nullopt},
      {"\xD9\xA3", std::nullopt},  // ARABIC-INDIC DIGIT THREE is not an ASCII digit
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_int_setting(c.text), c.value);
  }
}

TEST(ParseBoolSetting, OnlyExactlyTrueIsTrue) {
  EXPECT_TRUE(parse_bool_setting("true"));
  for (const char* text : {"TRUE", "True", "1", " true", "true ", "", "yes", "false"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parse_bool_setting(text));
  }
}

class SettingsTest : public testing::StoreTest {
 protected:
  // An empty optional deletes the row, which is a different case from storing an empty string. The
  // key is spliced into the SQL of the delete, so it must not contain a quote.
  void store(std::string_view key, std::optional<std::string_view> value) {
    if (value) {
      ASSERT_TRUE(set_setting(db(), key, *value));
    } else {
      exec(db(), "DELETE FROM settings WHERE key = '" + std::string(key) + "';");
    }
  }
};

TEST_F(SettingsTest, IntegerReadersApplyDefaultsAndClamps) {
  struct Case {
    const char* key;
    std::optional<std::string_view> stored;
    std::int64_t expected;
  };
  // Text that is no integer gives the default: "lots" reads as 500 and an empty retention as 30,
  // not 0. Retention is then held to 0 to 3650 days, so -5 reads as 0 and 99999 as 3650.
  const Case kCases[] = {
      {"history_limit", "20", 20},  // the trims use the unclamped value
      {"history_limit", "9000", 9000},      {"history_limit", "-3", -3}, {"history_limit", "lots", 500},
      {"history_limit", std::nullopt, 500}, {"retention_days", "-5", 0}, {"retention_days", "99999", 3650},
      {"retention_days", "7", 7},           {"retention_days", "", 30},  {"retention_days", std::nullopt, 30},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.key) + "=" + std::string(c.stored.value_or("<none>")));
    store(c.key, c.stored);
    auto value = std::string_view(c.key) == "history_limit" ? read_history_limit(db()) : read_retention_days(db());
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, c.expected);
  }
}

TEST_F(SettingsTest, TextAndBoolReadersGiveStoredTextOrDefault) {
  store("capture_enabled", "TRUE");
  // The default passed in is true, yet the stored "TRUE" reads as false. The default stands in for
  // a missing row, not for text other than "true".
  EXPECT_EQ(get_bool_setting(db(), "capture_enabled", true), false);
  store("capture_enabled", std::nullopt);
  EXPECT_EQ(get_bool_setting(db(), "capture_enabled", true), true);
  // A missing key is a successful read of nothing: value() unwraps the result, and the optional
  // inside it is empty.
  EXPECT_EQ(get_setting(db(), "capture_enabled").value(), std::nullopt);

  store("secret_policy", "shred_at_once");
  EXPECT_EQ(read_secret_policy(db()), "shred_at_once");
  store("secret_policy", std::nullopt);
  EXPECT_EQ(read_secret_policy(db()), "expire_5m");
}

TEST_F(SettingsTest, SetSettingInsertsOrReplacesOneRow) {
  ASSERT_TRUE(set_setting(db(), "new_key", "a"));
  ASSERT_TRUE(set_setting(db(), "theme", "frosted"));
  // The quote and the SQL after it must come back as plain text, with the table still in place.
  ASSERT_TRUE(set_setting(db(), "theme", "black'); DROP TABLE settings; --"));
  EXPECT_EQ(query(db(), "SELECT value FROM settings WHERE key = 'new_key'"), (std::vector<Row>{{"a"}}));
  EXPECT_EQ(query(db(), "SELECT value FROM settings WHERE key = 'theme'"),
            (std::vector<Row>{{"black'); DROP TABLE settings; --"}}));
  // The 19 seeded rows plus new_key make 20. "theme" was among the seeded keys, so its two writes
  // replace a row and add none.
  EXPECT_EQ(testing::query_int(db(), "SELECT count(*) FROM settings"), 20);
}

TEST_F(SettingsTest, StoreFailuresArePassedOn) {
  // Without the table the statements fail. The readers must report that instead of falling back to
  // a default, or a broken store would look like one with a limit of 500.
  exec(db(), "DROP TABLE settings;");
  EXPECT_EQ(get_setting(db(), "theme").error().kind(), AppError::Kind::Database);
  EXPECT_EQ(read_history_limit(db()).error().kind(), AppError::Kind::Database);
  EXPECT_EQ(get_bool_setting(db(), "compact_mode", false).error().display(), "database error");
  EXPECT_FALSE(set_setting(db(), "theme", "black"));
}

}  // namespace
}  // namespace quorvane::persistence
