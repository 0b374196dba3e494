/*
 * Reads and stores settings under the DbState lock, handing a failed lock or write back to the
 * caller as an error. The two functions that give a snapshot join the stored values with the
 * shortcut's live state, which is why they also take the shortcut and the keyboard.
 */
#include "commands/settings_commands.h"

#include "persistence/settings.h"

namespace quorvane::commands {

using persistence::AppSettings;
using persistence::DbState;

Result<AppSettings> get_app_settings(DbState& db, const shelf::ShortcutState& shortcut, platform::Keyboard& keyboard) {
  // The guard lives inside this lambda, so returning from it is what releases the lock before the
  // trouble text is asked for.
  auto snapshot = [&]() -> Result<AppSettings> {
    auto guard = db.lock();
    if (!guard) return fail(std::move(guard.error()));
    return persistence::build_settings_snapshot(guard->connection(), shelf::live_states(shortcut, keyboard));
  }();
  // Read after the lock is released: the lock is where a replaced file is first noticed.
  if (snapshot) snapshot->store_unavailable = db.trouble_text();
  return snapshot;
}

Result<AppSettings> complete_onboarding(DbState& db, const shelf::ShortcutState& shortcut,
                                        platform::Keyboard& keyboard) {
  auto guard = db.lock();
  if (!guard) return fail(std::move(guard.error()));
  if (auto stored = persistence::set_setting(guard->connection(), "onboarding_complete", "true"); !stored) {
    return fail(std::move(stored.error()));
  }
  // Built under the same guard as the write, so no other holder of the lock can change a setting
  // between the two.
  return persistence::build_settings_snapshot(guard->connection(), shelf::live_states(shortcut, keyboard));
}

Result<bool> get_capture_enabled(DbState& db) {
  auto guard = db.lock();
  if (!guard) return fail(std::move(guard.error()));
  return persistence::get_bool_setting(guard->connection(), "capture_enabled", true);
}

Result<bool> set_capture_enabled(DbState& db, bool enabled) {
  auto guard = db.lock();
  if (!guard) return fail(std::move(guard.error()));
  if (auto stored = persistence::set_setting(guard->connection(), "capture_enabled", enabled ? "true" : "false");
      !stored) {
    return fail(std::move(stored.error()));
  }
  return enabled;
}

}  // namespace quorvane::commands
