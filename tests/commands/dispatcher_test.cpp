/*
 * Sends commands by name through dispatch_command and checks what the page would get back: whether
 * the name was taken, how many answers came, and their JSON text. The fixture registers a new
 * store, the shortcut state and a fake keyboard in state_, and keeps its own shared pointers to
 * them, so a test can change a live state or read the store and compare that with an answer. Tests
 * about missing state pass an empty ManagedState instead.
 */
#include "commands/dispatcher.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "commands/settings_events.h"
#include "persistence/db_state.h"
#include "persistence/settings.h"
#include "persistence/store.h"
#include "platform/fake/fake_desktop.h"
#include "shelf/hover_state.h"
#include "shelf/shortcut_state.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using namespace quorvane;
using nlohmann::json;

namespace {

// What the page receives: whether the promise resolved, and the JSON text of the answer.
struct Answer {
  // What dispatch_command returned: false means that the name is not one of its commands.
  bool handled = false;
  // Counts the calls on the answer channel, which tells one answer from none or from two.
  int answers = 0;
  bool ok = false;
  // An error is JSON as well, a quoted string, so tests parse it before they compare its text.
  std::string json;
};

class Dispatcher : public ::testing::Test {
 protected:
  // If the store does not open, the fatal assertion leaves SetUp before the result is
  // dereferenced, and GoogleTest then skips the test body.
  void SetUp() override {
    auto connection = persistence::open_history_store(dir_ / "quorvane.sqlite3");
    ASSERT_TRUE(connection);
    db_ = std::make_shared<persistence::DbState>(std::move(*connection));
    shortcut_ = std::make_shared<shelf::ShortcutState>();
    keyboard_ = std::make_shared<platform::fake::FakeKeyboard>();
    state_.manage<persistence::DbState>(db_);
    state_.manage<shelf::ShortcutState>(shortcut_);
    // Registered under the interface type that commands ask for, while keyboard_ keeps the fake
    // type for set_trusted.
    state_.manage<platform::Keyboard>(keyboard_);
  }

  Answer invoke(const std::string& command, shell::InvokePayload payload = json::object()) {
    return invoke_with(state_, command, std::move(payload));
  }
  // Takes the state as a parameter, so that a test can dispatch against one that lacks what the
  // command needs.
  static Answer invoke_with(shell::ManagedState& state, const std::string& command,
                            shell::InvokePayload payload = json::object()) {
    Answer answer;
    // The callback refers to the local answer, so this helper suits commands that answer before
    // dispatch_command returns.
    shell::Responder responder(command, [&answer](bool ok, std::string text) {
      ++answer.answers;
      answer.ok = ok;
      answer.json = std::move(text);
    });
    shell::InvokeRequest request{command, std::move(payload), "main", shell::AppHandle(nullptr)};
    answer.handled = commands::dispatch_command(request, responder, state);
    // Taken before the channel goes away: a dropped channel answers for itself.
    Answer at_return = answer;
    // A separate copy is returned because a return value built in place would be `answer` itself,
    // and the responder's destructor could still change it.
    return at_return;
  }
  // Reads the setting straight from the store, so a write is checked without going through another
  // command. The guard is released on return, before the next command needs the lock.
  std::optional<std::string> stored(std::string_view key) {
    auto guard = db_->lock();
    return persistence::get_setting(guard->connection(), key).value();
  }

  // Declared first and so destroyed last, after the members that hold the store inside this
  // folder.
  test_support::TempFolder dir_;
  shell::ManagedState state_;
  std::shared_ptr<persistence::DbState> db_;
  std::shared_ptr<shelf::ShortcutState> shortcut_;
  std::shared_ptr<platform::fake::FakeKeyboard> keyboard_;
};

TEST_F(Dispatcher, NamesOutsideTheSetAreLeftToTheShellUnanswered) {
  // Near misses of real names (a capital, a trailing blank, a missing last letter) and the empty
  // name: names match exactly, without trimming or folding case.
  for (const char* name : {"list_History", "get_app_settings ", "GET_APP_SETTINGS", "get_app_setting", ""}) {
    SCOPED_TRACE(name);
    auto answer = invoke(name);
    EXPECT_FALSE(answer.handled);
    EXPECT_EQ(answer.answers, 0);
  }
  EXPECT_EQ(shell::command_not_found_text("list_History"), "Command list_History not found");
}

TEST_F(Dispatcher, AnswersSettingsInKeyOrderWithTheLiveStates) {
  shortcut_->registered = true;
  keyboard_->set_trusted(false);
  // The command takes no arguments, so an array in place of an object is no error.
  auto answer = invoke("get_app_settings", json::array());
  ASSERT_TRUE(answer.handled);
  ASSERT_TRUE(answer.ok) << answer.json;
  EXPECT_EQ(answer.answers, 1);
  // ordered_json keeps the keys as they stand in the text. Plain json sorts them, which would hide
  // a change of order.
  const auto settings = nlohmann::ordered_json::parse(answer.json);
  std::vector<std::string> keys;
  for (const auto& [key, value] : settings.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"capture_enabled",      "global_shortcut", "history_limit",
                                            "retention_days",       "paste_behavior",  "appearance",
                                            "onboarding_complete",  "item_count",      "approx_bytes",
                                            "shortcut_registered",  "theme",           "darkness",
                                            "compact_mode",         "open_delay",      "secret_policy",
                                            "save_from_iphone",     "launch_at_login", "notch_hover_open",
                                            "notch_hover_seconds",  "auto_update",     "multi_paste_separator",
                                            "pinned_count",         "image_count",     "secret_count",
                                            "accessibility_trusted", "desktop_backend", "desktop_name",
                                            "store_unavailable"}));
  EXPECT_EQ(settings["shortcut_registered"], true);
  EXPECT_EQ(settings["accessibility_trusted"], false);

  // Completing the onboarding answers with the settings as they are after the write.
  auto completed = invoke("complete_onboarding");
  ASSERT_TRUE(completed.ok);
  EXPECT_EQ(json::parse(completed.json)["onboarding_complete"], true);
}

TEST_F(Dispatcher, ArgumentErrorsAnswerBeforeTheCommandRuns) {
  struct Case {
    shell::InvokePayload payload;
    bool ok;
    std::string answer;
  };
  const std::string prefix = "invalid args `enabled` for command `set_capture_enabled`: ";
  // The valid request comes first and stores false. Two of the refused ones then ask for true
  // under a wrong key or in an array, so a stored value that stays "false" shows that they wrote
  // nothing.
  const Case cases[] = {
      {json{{"enabled", false}}, true, "false"},
      {json{{"enabled", "true"}}, false, prefix + "invalid type: string \"true\", expected a boolean"},
      {json{{"Enabled", true}}, false, prefix + "command set_capture_enabled missing required key enabled"},
      {json::array({true}), false, prefix + "command set_capture_enabled missing required key enabled"},
      {std::vector<std::uint8_t>{1}, false,
       prefix + "command set_capture_enabled expected a value for key enabled but the IPC call used a bytes payload"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    auto answer = invoke("set_capture_enabled", c.payload);
    EXPECT_TRUE(answer.handled);
    EXPECT_EQ(answer.answers, 1);
    EXPECT_EQ(answer.ok, c.ok);
    // A success is compared as raw JSON, here the word false; an error first loses its JSON
    // quotes.
    EXPECT_EQ(answer.ok ? answer.json : json::parse(answer.json).get<std::string>(), c.answer);
    // Only the valid request wrote the switch.
    EXPECT_EQ(stored("capture_enabled"), "false");
  }
  auto read = invoke("get_capture_enabled", json(nullptr));
  EXPECT_EQ(read.json, "false");
}

TEST_F(Dispatcher, MissingStateAndCommandFailuresAnswerTheirTexts) {
  shell::ManagedState empty;
  auto missing = invoke_with(empty, "get_capture_enabled");
  EXPECT_TRUE(missing.handled);
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(json::parse(missing.json).get<std::string>(), shell::state_not_managed_text("db", "get_capture_enabled"));

  // An exception that passes a held guard poisons the lock, and the commands below then answer
  // this error.
  try {
    auto guard = db_->lock();
    throw 1;
  } catch (int) {}
  for (const char* name : {"get_app_settings", "complete_onboarding", "get_capture_enabled"}) {
    SCOPED_TRACE(name);
    auto answer = invoke(name);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.json, R"("internal error: database lock poisoned")");
  }
}

TEST_F(Dispatcher, SettingsSnapshotLoadsFromTheManagedState) {
  shortcut_->registered = true;
  auto loaded = commands::load_settings_snapshot(state_);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->shortcut_registered);
  // The test stores no limit, so 500 is what a new store gives.
  EXPECT_EQ(loaded->history_limit, 500);

  shell::ManagedState empty;
  // Called directly, without a command, the function puts its own name where the text has the
  // command's.
  EXPECT_EQ(commands::load_settings_snapshot(empty).error().display(),
            "internal error: " + shell::state_not_managed_text("db", "load_settings_snapshot"));
}

TEST_F(Dispatcher, SmallCommandsNeedNoState) {
  shell::ManagedState empty;
  auto answer = invoke_with(empty, "check_for_updates");
  ASSERT_TRUE(answer.ok);
  EXPECT_EQ(json::parse(answer.json)["available"], false);
  EXPECT_EQ(json::parse(answer.json)["product_url"], "https://quorvane.app/download");

  for (bool hover_opened : {true, false}) {
    // Both starting values are tried, since engaging must clear a set flag and leave a cleared one
    // alone. The flag outlives the test; the command leaves it false.
    shelf::HOVER_OPENED = hover_opened;
    auto engaged = invoke_with(empty, "engage_shelf", json(nullptr));
    EXPECT_TRUE(engaged.ok);
    EXPECT_EQ(engaged.json, "null");
    EXPECT_FALSE(shelf::HOVER_OPENED);
  }
}

}  // namespace
