/*
 * Calls the settings commands directly, without the dispatcher, on a real store in a temporary
 * folder and with a fake keyboard. Results are compared either as values or, through answer(), as
 * the text a caller would get. What a command wrote is read back from the settings table with
 * stored(). The update check and the error texts need no store and are tested without the fixture.
 */
#include "commands/settings_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "commands/command_error.h"
#include "commands/update_check.h"
#include "persistence/settings.h"
#include "persistence/store.h"
#include "platform/fake/fake_desktop.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using namespace quorvane;
using namespace quorvane::commands;
using persistence::DbState;

namespace {

// Members are destroyed in reverse order, so db_ is gone before dir_, the folder that holds its
// database. db_ is optional because it can only be built once SetUp has a connection.
class SettingsCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    auto connection = persistence::open_history_store(dir_ / "quorvane.sqlite3");
    ASSERT_TRUE(connection) << connection.error().display();
    db_.emplace(std::move(*connection));
  }

  void exec(std::string_view sql) {
    // The guard holds the lock until the function returns; a command called afterwards can then
    // take it.
    auto guard = db_->lock();
    ASSERT_TRUE(guard);
    ASSERT_TRUE(guard->connection().exec_script(sql));
  }
  std::optional<std::string> stored(std::string_view key) {
    auto guard = db_->lock();
    return persistence::get_setting(guard->connection(), key).value();
  }
  // The exception leaves the block while the guard is alive, and unwinding through the guard is
  // what poisons the lock. It stays poisoned, so a test calls this after its last use of exec or
  // stored.
  void poison() {
    try {
      auto guard = db_->lock();
      throw 1;
    } catch (int) {}
  }
  template <class T>
  static std::string answer(const Result<T>& result) {
    return result ? nlohmann::json(*result).dump() : command_error_to_invoke(result.error());
  }
  // Being no template, this overload wins for AppSettings, which goes through its own serializer.
  static std::string answer(const Result<persistence::AppSettings>& result) {
    return result ? persistence::serialize_app_settings(*result).dump() : command_error_to_invoke(result.error());
  }

  test_support::TempFolder dir_;
  std::optional<DbState> db_;
  shelf::ShortcutState shortcut_;
  platform::fake::FakeKeyboard keyboard_;
};

TEST_F(SettingsCommands, SnapshotFollowsTheShortcutStateAndOnboardingIsStoredWithoutOtherChanges) {
  shortcut_.registered = true;
  keyboard_.set_trusted(false);
  auto before = get_app_settings(*db_, shortcut_, keyboard_);
  ASSERT_TRUE(before);
  EXPECT_TRUE(before->shortcut_registered);
  EXPECT_FALSE(before->accessibility_trusted);
  EXPECT_FALSE(before->onboarding_complete);

  // The second round shows that completing onboarding again succeeds and changes nothing more.
  for (int round = 0; round < 2; ++round) {
    auto after = complete_onboarding(*db_, shortcut_, keyboard_);
    ASSERT_TRUE(after);
    auto expected = *before;
    expected.onboarding_complete = true;
    EXPECT_EQ(*after, expected);
  }
  EXPECT_EQ(stored("onboarding_complete"), "true");
}

TEST_F(SettingsCommands, CaptureSwitchReadsOnlyExactTrueAndDefaultsToOn) {
  struct Case {
    const char* setup;
    bool expected;
  };
  const Case cases[] = {
      {"DELETE FROM settings WHERE key = 'capture_enabled';", true},
      {"UPDATE settings SET value = 'true' WHERE key = 'capture_enabled';", true},
      {"UPDATE settings SET value = 'TRUE' WHERE key = 'capture_enabled';", false},
      {"UPDATE settings SET value = '1' WHERE key = 'capture_enabled';", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setup);
    // The first case deletes the row. Without putting it back, the later UPDATEs would match
    // nothing and the default, true, would answer for 'TRUE' and '1' as well.
    exec("INSERT OR IGNORE INTO settings (key, value) VALUES ('capture_enabled', 'true');");
    exec(c.setup);
    EXPECT_EQ(get_capture_enabled(*db_), c.expected);
  }
  EXPECT_EQ(set_capture_enabled(*db_, false), false);
  EXPECT_EQ(stored("capture_enabled"), "false");
  EXPECT_EQ(get_capture_enabled(*db_), false);
  EXPECT_EQ(set_capture_enabled(*db_, true), true);
  EXPECT_EQ(stored("capture_enabled"), "true");
}

TEST_F(SettingsCommands, StoreFailuresAndAPoisonedLockAnswerTheirTexts) {
  // With the table gone every command fails in the store, and the answer names neither the table
  // nor the cause.
  exec("DROP TABLE settings;");
  EXPECT_EQ(answer(get_app_settings(*db_, shortcut_, keyboard_)), "database error");
  EXPECT_EQ(answer(complete_onboarding(*db_, shortcut_, keyboard_)), "database error");
  EXPECT_EQ(answer(get_capture_enabled(*db_)), "database error");
  EXPECT_EQ(answer(set_capture_enabled(*db_, true)), "database error");

  // The table is still missing, yet the text changes: the lock is checked before the store is
  // asked.
  poison();
  const std::string poisoned = "internal error: database lock poisoned";
  EXPECT_EQ(answer(get_app_settings(*db_, shortcut_, keyboard_)), poisoned);
  EXPECT_EQ(answer(complete_onboarding(*db_, shortcut_, keyboard_)), poisoned);
  EXPECT_EQ(answer(get_capture_enabled(*db_)), poisoned);
  EXPECT_EQ(answer(set_capture_enabled(*db_, true)), poisoned);
}

TEST(UpdateCheck, AnswersTheFixedResultInKeyOrder) {
  // Comparing the dumped text, not parsed values, makes the order of the keys part of the test.
  EXPECT_EQ(check_for_updates().dump(),
            R"({"available":false,"message":"Auto-update is not configured yet. Download the latest build from )"
            R"(https://quorvane.app/download when a new version ships.","product_url":)"
            R"("https://quorvane.app/download"})");
}

TEST(CommandError, AnswersTheDisplayTextAndCarriesShellFailuresAsInternal) {
  EXPECT_EQ(command_error_to_invoke(AppError::invalid_input("id required")), "invalid input: id required");
  // Neither the code 5 nor the text "locked" reaches the answer.
  EXPECT_EQ(command_error_to_invoke(AppError::database(5, "locked")), "database error");
  EXPECT_EQ(command_error_to_invoke(shell_error("window label `settings` already exists")),
            "internal error: window label `settings` already exists");
}

}  // namespace
