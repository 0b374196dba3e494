// update_app_settings through the dispatcher. Its answer reaches the application (the "settings-changed" event), so
// the calls come from a real shell application on a private Xvfb; its event loop never runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "command_fixture.h"
#include "shelf/hover_state.h"
#include "shell/builder.h"
#include "support/x_session.h"

namespace quorvane::commands::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One application for the test process, built on its own Xvfb with a private HOME.
std::optional<shell::AppHandle> test_application(std::string& why) {
  // Both statics live until the process ends. The server is constructed first and so destroyed
  // last, which keeps the display there while the application goes down.
  static std::unique_ptr<test_support::XvfbServer> xvfb;
  static std::optional<shell::App> app;
  if (app) return app->handle();
  // Reached until an application has been built; on failure `why` carries the reason to the test's
  // message.
  xvfb = test_support::XvfbServer::start(why);
  if (!xvfb) return std::nullopt;
  const std::string home = test_support::temp_dir();
  // The environment has to be set before the application is built, so that it finds the private
  // display and keeps its data and cache out of the user's own folders.
  setenv("DISPLAY", xvfb->display().c_str(), 1);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
  shell::AppContext context;
  context.config.product_name = "Quorvane";
  context.config.identifier = "com.quorvane.test";
  auto built = shell::Builder().build(std::move(context));
  if (!built) {
    why = built.error();
    return std::nullopt;
  }
  app.emplace(std::move(*built));
  // The shelf window, which a patch of its look prepares again.
  shell::WindowConfig shelf_window;
  shelf_window.label = "main";
  shelf_window.visible = false;
  if (auto window = app->handle().build_window(shelf_window); !window) {
    why = window.error();
    return std::nullopt;
  }
  return app->handle();
}

// Adds to CommandTest a running application and listeners that record what the commands emit. The
// application is shared by the tests, while the recorded events and counters start anew with each
// fixture.
class SettingsPatch : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    std::string why;
    auto app = test_application(why);
    // A machine without Xvfb skips the tests. If Xvfb is installed and the application still can't
    // be built, the next line fails instead, so a real fault isn't passed over as a skip.
    if (!app && !test_support::on_path("Xvfb")) GTEST_SKIP() << why;
    ASSERT_TRUE(app) << why;
    app_ = *app;
    // The tests read these records right after a command returns, with no event loop to deliver
    // anything later, so they rely on listeners being called during the command.
    listeners_ = {app_.listen("settings-changed", [this](const json& payload) { events_.push_back(payload); }),
                  app_.listen("shelf-geometry", [this](const json&) { ++shelf_preparations_; }),
                  app_.listen("clipboard-history-changed", [this](const json&) { ++history_events_; })};
  }
  // The listeners capture this fixture but are registered with an application that outlives it;
  // left in place, they would be called on a destroyed object by the next test. After a skipped
  // SetUp the list is empty and nothing happens.
  void TearDown() override {
    for (const auto id : listeners_) app_.unlisten(id);
  }

  Answer patch(const json& values) { return invoke("update_app_settings", json{{"patch", values}}); }
  // Gives an empty string if the entry doesn't exist, so a test that must tell missing from empty
  // asks autostart_enabled().
  std::string autostart_entry() const {
    std::ifstream in(autostart_dir_ / "com.quorvane.app.desktop");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool autostart_enabled() const { return fs::exists(autostart_dir_ / "com.quorvane.app.desktop"); }

  std::vector<shell::ListenerId> listeners_;
  std::vector<json> events_;
  int shelf_preparations_ = 0;
  int history_events_ = 0;
};

// Numbers out of range are moved to the nearest bound and not refused: a history_limit of 10
// becomes 50 and 9000 becomes 5000, while 700 is stored as it is. The smallest 64-bit value checks
// that even the extreme end lands on 0.
TEST_F(SettingsPatch, EveryKeyIsStoredCheckedOrClamped) {
  struct Case {
    const char* key;
    json value;
    const char* stored;
  };
  const Case cases[] = {
      {"capture_enabled", false, "false"},
      {"history_limit", 10, "50"},
      {"history_limit", 9000, "5000"},
      {"history_limit", 700, "700"},
      {"retention_days", -5, "0"},
      {"retention_days", 99999, "3650"},
      {"paste_behavior", "copy_only", "copy_only"},
      {"appearance", "system", "system"},
      {"theme", "frosted", "frosted"},
      {"darkness", -3, "0"},
      {"darkness", 150, "100"},
      {"compact_mode", true, "true"},
      {"open_delay", 2001, "2000"},
      {"open_delay", std::numeric_limits<std::int64_t>::min(), "0"},
      {"secret_policy", "dont_save", "dont_save"},
      {"save_from_iphone", false, "false"},
      {"launch_at_login", true, "true"},
      {"notch_hover_open", false, "false"},
      {"notch_hover_seconds", 7, "3"},
      {"auto_update", true, "true"},
      {"multi_paste_separator", "tab", "tab"},
  };
  // The cases share one database, and each patch holds a single key, so the value read back can
  // only come from that patch or an earlier one with the same key.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.value.dump());
    auto answer = patch({{c.key, c.value}});
    ASSERT_TRUE(answer.ok) << answer.json;
    EXPECT_EQ(setting(c.key), c.stored);
  }
  // Each accepted patch emits exactly one event, even where the value was clamped.
  EXPECT_EQ(events_.size(), std::size(cases));
  EXPECT_EQ(events_.back(), json::parse(invoke("get_app_settings").json));
}

// Keys are stored one after another and not as a unit. In the first case capture_enabled is
// written, theme is refused and darkness keeps 82. A json object sorts its keys, which puts
// darkness ahead of theme, so the order that counts is the command's own and not that of the
// patch.
TEST_F(SettingsPatch, ABadValueStopsThePatchWithTheKeysBeforeItStoredAndNoEvent) {
  struct Case {
    json patch;
    std::string error;
    std::vector<std::pair<std::string, std::string>> stored;
  };
  const std::string prefix = "invalid args `patch` for command `update_app_settings`: ";
  // The cases build on each other: the third expects the copy_only that the second stored, and the
  // sixth finds capture_enabled still false. The integer 9223372036854775808 is one more than an
  // i64 can hold.
  const Case cases[] = {
      {{{"capture_enabled", false}, {"theme", "Black"}, {"darkness", 10}},
       "invalid input: invalid theme",
       {{"capture_enabled", "false"}, {"theme", "black"}, {"darkness", "82"}}},
      {{{"paste_behavior", "copy_only"}, {"appearance", "Dark"}},
       "invalid input: invalid appearance",
       {{"paste_behavior", "copy_only"}, {"appearance", "dark"}}},
      {{{"paste_behavior", "paste"}}, "invalid input: invalid paste_behavior", {{"paste_behavior", "copy_only"}}},
      {{{"secret_policy", "forget"}}, "invalid input: invalid secret_policy", {{"secret_policy", "expire_5m"}}},
      {{{"auto_update", true}, {"multi_paste_separator", "pipe"}},
       "invalid input: invalid separator",
       {{"auto_update", "true"}, {"multi_paste_separator", "newline"}}},
      // Argument errors come before anything is written.
      {{{"capture_enabled", true}, {"history_limit", 12.5}},
       prefix + "invalid type: floating point `12.5`, expected i64",
       {{"capture_enabled", "false"}, {"history_limit", "500"}}},
      {{{"darkness", 9223372036854775808u}},
       prefix + "invalid value: integer `9223372036854775808`, expected i64",
       {{"darkness", "82"}}},
      {{{"compact_mode", "yes"}}, prefix + "invalid type: string \"yes\", expected a boolean", {}},
      {{{"theme", 1}}, prefix + "invalid type: integer `1`, expected a string", {}},
      {json::array(), prefix + "invalid type: sequence, expected struct SettingsPatch", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.patch.dump());
    EXPECT_EQ(patch(c.patch).error(), c.error);
    for (const auto& [key, value] : c.stored) EXPECT_EQ(setting(key), value) << key;
  }
  // Here the patch argument itself is absent, which is an error, unlike a patch with no keys.
  EXPECT_EQ(invoke("update_app_settings", json::object()).error(),
            prefix + "command update_app_settings missing required key patch");
  // Holds for the cases that stored some keys before failing, too.
  EXPECT_TRUE(events_.empty());
}

TEST_F(SettingsPatch, TheEmptyPatchTrimsAnswersAndEmits) {
  // A limit of 20 leaves 20 of these 60 items; the pinned one is not counted against it, which
  // makes 21.
  for (int i = 0; i < 60; ++i) insert_item({.id = "item" + std::to_string(i), .plain_text = "x"});
  insert_item({.id = "pinned", .plain_text = "p", .pinned = true});
  // Written by SQL because a patch would raise 20 to 50. A retention of 0 sets no age limit, so at
  // first only the number of items matters.
  exec(
      "UPDATE settings SET value = '20' WHERE key = 'history_limit';"
      "UPDATE settings SET value = '0' WHERE key = 'retention_days';");
  auto answer = patch(json::object());
  ASSERT_TRUE(answer.ok) << answer.json;
  // The stored limit is used unclamped; the snapshot shows it clamped.
  EXPECT_EQ(query("SELECT count(*) FROM clipboard_items"), (Rows{{"21"}}));
  EXPECT_EQ(answer.value()["history_limit"], 50);
  EXPECT_EQ(answer.value()["item_count"], 21);
  ASSERT_EQ(events_.size(), 1u);
  // The event carries the same snapshot that the caller gets as its answer.
  EXPECT_EQ(events_[0], json::parse(answer.json));
  // The items were copied in 2025: 30 days of retention leave only the pinned one.
  EXPECT_TRUE(patch({{"retention_days", 30}}).ok);
  EXPECT_EQ(query("SELECT id FROM clipboard_items"), (Rows{{"pinned"}}));
  // Keys outside the patch are ignored; null leaves a setting alone.
  EXPECT_TRUE(patch({{"global_shortcut", "Ctrl+V"}, {"onboarding_complete", true}, {"theme", nullptr}}).ok);
  EXPECT_EQ(setting("global_shortcut"), "Alt+Shift+V");
  EXPECT_EQ(setting("onboarding_complete"), "false");
  EXPECT_EQ(setting("theme"), "black");
  // Three accepted patches, three events, including the empty one and the one whose keys change
  // nothing.
  EXPECT_EQ(events_.size(), 3u);
}

// Every window shows the history: a deletion from any of them tells them all to load their lists again.
TEST_F(SettingsPatch, DeletionsTellEveryWindowThatTheHistoryChanged) {
  for (int i = 0; i < 60; ++i) insert_item({.id = "item" + std::to_string(i), .plain_text = "x"});
  insert_item({.id = "secret", .plain_text = "s", .sensitive = true});
  struct Case {
    const char* command;
    json args;
    int events;
  };
  // The order matters, as the rows use up one history. delete_item and purge_secrets emit only if
  // something was there to delete, so their repeats count 0. A patch emits whenever it holds
  // history_limit or retention_days: the last two rows count 1 although the unpinned items were
  // cleared before and none was added since.
  const Case cases[] = {
      {"delete_item", json{{"id", "item59"}}, 1},
      {"delete_item", json{{"id", "item59"}}, 0},
      {"purge_secrets", json::object(), 1},
      {"purge_secrets", json::object(), 0},
      {"clear_unpinned_history", json::object(), 1},
      {"update_app_settings", json{{"patch", {{"theme", "black"}}}}, 0},
      {"update_app_settings", json{{"patch", {{"history_limit", 50}}}}, 1},
      {"update_app_settings", json{{"patch", {{"retention_days", 7}}}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
    // Set back for each row, so the count belongs to this command alone.
    history_events_ = 0;
    invoke(c.command, c.args);
    EXPECT_EQ(history_events_, c.events);
  }
}

TEST_F(SettingsPatch, OnlyTheShelfLookPreparesTheShelfWindowAgain) {
  struct Case {
    json patch;
    int preparations;
  };
  // The window is prepared once for a patch, not once for each key: theme and compact_mode
  // together count 1. Presence decides and not change, since "black" is already the theme in the
  // second case. The last patch is refused for its theme, so its compact_mode prepares nothing.
  const Case cases[] = {
      {{{"compact_mode", false}}, 1}, {{{"theme", "black"}}, 1}, {{{"theme", "frosted"}, {"compact_mode", true}}, 1},
      {{{"darkness", 50}}, 0},        {json::object(), 0},       {{{"compact_mode", true}, {"theme", "glass"}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.patch.dump());
    shelf_preparations_ = 0;
    (void)patch(c.patch);
    EXPECT_EQ(shelf_preparations_, c.preparations);
  }
}

TEST_F(SettingsPatch, HoverSettingsFollowEveryGoodPatch) {
  struct Case {
    json patch;
    bool enabled;
    std::uint64_t dwell_ms;
  };
  // The dwell time is the stored seconds times 1000, so 2 gives 2000, except that 0 gives 300 ms.
  const Case cases[] = {
      {{{"notch_hover_seconds", 0}}, true, 300},
      {{{"notch_hover_seconds", 2}}, true, 2000},
      {{{"notch_hover_seconds", 3}, {"notch_hover_open", false}}, false, 3000},
      {{{"darkness", 40}}, false, 3000},  // set again from the stored values
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.patch.dump());
    // These are globals of the process. Each is first set to a value the case does not expect, so
    // a patch that failed to write them could not pass by luck.
    shelf::NOTCH_HOVER_ENABLED = !c.enabled;
    shelf::NOTCH_HOVER_DWELL_MS = 1;
    ASSERT_TRUE(patch(c.patch).ok);
    EXPECT_EQ(shelf::NOTCH_HOVER_ENABLED.load(), c.enabled);
    EXPECT_EQ(shelf::NOTCH_HOVER_DWELL_MS.load(), c.dwell_ms);
  }
  // Text that is no number can only get into the table by SQL; it counts like 0 and gives 300 ms.
  exec("UPDATE settings SET value = 'soon' WHERE key = 'notch_hover_seconds'");
  ASSERT_TRUE(patch(json::object()).ok);
  EXPECT_EQ(shelf::NOTCH_HOVER_DWELL_MS.load(), 300u);
  // A refused patch leaves them alone.
  shelf::NOTCH_HOVER_DWELL_MS = 1;
  EXPECT_FALSE(patch({{"notch_hover_seconds", 2}, {"theme", "white"}}).ok);
  EXPECT_EQ(shelf::NOTCH_HOVER_DWELL_MS.load(), 1u);
}

TEST_F(SettingsPatch, LaunchAtLoginWritesAndRemovesTheAutostartEntry) {
  EXPECT_TRUE(patch({{"launch_at_login", false}}).ok);  // never enabled: nothing to remove, no error
  EXPECT_FALSE(autostart_enabled());

  ASSERT_TRUE(patch({{"launch_at_login", true}}).ok);
  // The whole entry is compared, so a change of its keys, their order, the quoted path or the
  // --hidden switch shows up here.
  EXPECT_EQ(autostart_entry(),
            "[Desktop Entry]\nType=Application\nName=Quorvane\nIcon=com.quorvane.app\n"
            "Exec=\"/opt/quorvane/bin/quorvane\" --hidden\n");
  EXPECT_TRUE(patch({{"darkness", 10}}).ok);  // a patch without the key leaves the entry alone
  EXPECT_TRUE(autostart_enabled());
  EXPECT_TRUE(patch({{"launch_at_login", false}}).ok);
  EXPECT_FALSE(autostart_enabled());
  EXPECT_TRUE(fs::is_empty(autostart_dir_)) << "a temporary file was left behind";

  // A failure is not the patch's: the setting is stored and the snapshot answered.
  fs::remove_all(autostart_dir_);
  // A plain file in the folder's place makes writing the entry fail.
  std::ofstream(autostart_dir_) << "a file where the folder should be";
  auto answer = patch({{"launch_at_login", true}});
  ASSERT_TRUE(answer.ok) << answer.json;
  EXPECT_EQ(answer.value()["launch_at_login"], true);
  // All five patches of this test emitted, the one whose entry could not be written included.
  EXPECT_EQ(events_.size(), 5u);
}

TEST_F(SettingsPatch, StoreFailuresAndAPoisonedLockAnswerTheirTexts) {
  // The trigger lets every other key through and fails the update of darkness alone. What was
  // written before it stays: theme is frosted, while open_delay, which comes later, keeps 0.
  exec(
      "CREATE TRIGGER refuse_darkness BEFORE UPDATE ON settings WHEN NEW.key = 'darkness' "
      "BEGIN SELECT RAISE(ABORT, 'no'); END;");
  EXPECT_EQ(patch({{"theme", "frosted"}, {"darkness", 5}, {"open_delay", 5}}).error(), "database error");
  EXPECT_EQ(setting("theme"), "frosted");
  EXPECT_EQ(setting("open_delay"), "0");
  // Last, because the lock stays poisoned for the rest of the test.
  poison_lock();
  EXPECT_EQ(patch({{"theme", "black"}}).error(), "internal error: database lock poisoned");
  EXPECT_TRUE(events_.empty());
}

}  // namespace
}  // namespace quorvane::commands::testing
