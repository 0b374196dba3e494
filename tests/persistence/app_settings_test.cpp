/*
 * Pins down how stored settings and clipboard rows become one AppSettings value, and how that
 * value becomes JSON. The tests put raw text or SQL into a temporary store, build a snapshot
 * through the fixture's helper and compare single fields or the whole JSON text. The two live
 * states come in as arguments, so they vary without a change to the store. A snapshot shows the
 * store at the moment it is built, so a test takes a new one after each write.
 */
#include <gtest/gtest.h>

#include "persistence/app_settings.h"
#include "persistence/settings.h"
#include "test_store.h"

namespace quorvane::persistence {
namespace {

using testing::exec;

class AppSettingsTest : public testing::StoreTest {
 protected:
  // A failed build is recorded as a test failure here and answered with a default AppSettings, so
  // callers can read fields without checking a result first.
  AppSettings snapshot(bool shortcut_registered = false, bool accessibility_trusted = false) {
    LiveStates live;
    live.shortcut_registered = shortcut_registered;
    live.accessibility_trusted = accessibility_trusted;
    auto built = build_settings_snapshot(db(), live);
    EXPECT_TRUE(built) << built.error().message();
    return built ? *built : AppSettings{};
  }
};

TEST_F(AppSettingsTest, FreshStoreSerialisesTheSeedInFieldOrder) {
  // The whole text is compared, so the order of the keys, the number format and the closing null
  // are all part of the contract. Adding, renaming or moving a field means changing this literal
  // too.
  const std::string json = serialize_app_settings(snapshot(true, false)).dump();
  EXPECT_EQ(json, R"({"capture_enabled":true,"global_shortcut":"Alt+Shift+V","history_limit":500,"retention_days":30,)"
                  R"("paste_behavior":"copy_and_attempt_paste","appearance":"dark","onboarding_complete":false,)"
                  R"("item_count":0,"approx_bytes":0,"shortcut_registered":true,"theme":"black","darkness":82,)"
                  R"("compact_mode":false,"open_delay":0,"secret_policy":"expire_5m","save_from_iphone":true,)"
                  R"("launch_at_login":false,"notch_hover_open":true,"notch_hover_seconds":0,"auto_update":false,)"
                  R"("multi_paste_separator":"newline","pinned_count":0,"image_count":0,"secret_count":0,)"
                  R"("accessibility_trusted":false,"desktop_backend":"x11","desktop_name":"",)"
                  R"("store_unavailable":null})");

  // The same store with both flags swapped gives swapped fields, so neither flag is kept from the
  // snapshot before.
  const AppSettings again = snapshot(false, true);
  EXPECT_TRUE(again.accessibility_trusted);
  EXPECT_FALSE(again.shortcut_registered);
}

TEST_F(AppSettingsTest, StoredValuesAreClampedOrDefaulted) {
  struct Case {
    const char* key;
    const char* stored;
    std::int64_t AppSettings::*field;
    std::int64_t expected;
  };
  // A number out of range moves to the nearest bound, so history_limit 20 gives 50 and 9000 gives
  // 5000. Text that is no number gives the default, so "many" gives 500. 9223372036854775808 is
  // one more than a signed 64-bit integer holds and counts as no number: it gives 0, while a
  // readable 9 is cut to 3.
  const Case kCases[] = {
      {"history_limit", "20", &AppSettings::history_limit, 50},
      {"history_limit", "9000", &AppSettings::history_limit, 5000},
      {"history_limit", "many", &AppSettings::history_limit, 500},
      {"retention_days", "-5", &AppSettings::retention_days, 0},
      {"darkness", "150", &AppSettings::darkness, 100},
      {"darkness", "-1", &AppSettings::darkness, 0},
      {"darkness", "82.5", &AppSettings::darkness, 82},
      {"darkness", "40", &AppSettings::darkness, 40},
      {"open_delay", "2500", &AppSettings::open_delay, 2000},
      {"open_delay", "soon", &AppSettings::open_delay, 0},
      {"notch_hover_seconds", "+2", &AppSettings::notch_hover_seconds, 2},
      {"notch_hover_seconds", "9223372036854775808", &AppSettings::notch_hover_seconds, 0},
      {"notch_hover_seconds", "9", &AppSettings::notch_hover_seconds, 3},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
    ASSERT_TRUE(set_setting(db(), c.key, c.stored));
    // The member pointer in each case picks the field, which lets one loop serve settings of
    // different names.
    EXPECT_EQ(snapshot().*c.field, c.expected);
  }

  // Missing rows give the defaults.
  exec(db(), "DELETE FROM settings;");
  const AppSettings defaults = snapshot();
  EXPECT_EQ(defaults.darkness, 82);
  EXPECT_EQ(defaults.history_limit, 500);
  EXPECT_TRUE(defaults.capture_enabled);
  EXPECT_TRUE(defaults.notch_hover_open);
  EXPECT_EQ(defaults.secret_policy, "expire_5m");
  EXPECT_EQ(defaults.multi_paste_separator, "newline");

  // The table is empty by now, so set_setting has to create these rows. An unknown policy text
  // passes through unchanged, whereas "TRUE" in capitals does not switch compact_mode on.
  ASSERT_TRUE(set_setting(db(), "secret_policy", "sometimes"));
  ASSERT_TRUE(set_setting(db(), "compact_mode", "TRUE"));
  EXPECT_EQ(snapshot().secret_policy, "sometimes");
  EXPECT_FALSE(snapshot().compact_mode);
}

TEST_F(AppSettingsTest, StoredTextsThatAreNotUtf8StillSerialise) {
  // The literal is split because a hex escape takes in every hex digit after it; written in one
  // piece, the c of "ck" would become part of the escape.
  ASSERT_TRUE(set_setting(db(), "theme",
                          "bl\xFF"
                          "ck"));
  const AppSettings s = snapshot();
  EXPECT_EQ(s.theme,
            "bl\xFF"
            "ck");  // the snapshot keeps the stored bytes
  std::string json;
  ASSERT_NO_THROW(json = serialize_app_settings(s).dump());
  // In the JSON the bad byte has become U+FFFD, which is EF BF BD in UTF-8, and the text around it
  // is kept.
  EXPECT_NE(json.find("\"theme\":\"bl\xEF\xBF\xBD"
                      "ck\""),
            std::string::npos)
      << json;
}

TEST_F(AppSettingsTest, CountsAndSizeComeFromTheItems) {
  // The odd values mark the edges of each count. The sizes add up to 10 + 2000 + 5 + 0 = 2015; b
  // and c are images, while d is not because 'Image' has a capital; c and d are sensitive.
  exec(db(),
       "INSERT INTO clipboard_items (id, content_hash, kind, created_at, last_copied_at, is_pinned, is_sensitive, "
       "byte_size) VALUES "
       "('a', 'a', 'text', 't', 't', 1, 0, 10), ('b', 'b', 'image', 't', 't', 0, 0, 2000), "
       "('c', 'c', 'image', 't', 't', 7, 1, 5), ('d', 'd', 'Image', 't', 't', 0, 1, 0);");
  const AppSettings s = snapshot();
  EXPECT_EQ(s.item_count, 4);
  EXPECT_EQ(s.approx_bytes, 2015);
  EXPECT_EQ(s.pinned_count, 1);  // only is_pinned = 1 counts here
  EXPECT_EQ(s.image_count, 2);
  EXPECT_EQ(s.secret_count, 2);
  EXPECT_EQ(snapshot(), s);
}

TEST_F(AppSettingsTest, AStoreErrorGivesNoSnapshot) {
  // Without this table the counts cannot be read, and the build must then return the error instead
  // of a snapshot with zeros in it.
  exec(db(), "DROP TABLE clipboard_items;");
  auto built = build_settings_snapshot(db(), {});
  ASSERT_FALSE(built);
  EXPECT_EQ(built.error().display(), "database error");
}

}  // namespace
}  // namespace quorvane::persistence
