#pragma once

#include <expected>
#include <string>

#include "core/result.h"
#include "persistence/app_settings.h"
#include "shell/app_handle.h"
#include "shell/managed_state.h"

namespace quorvane::commands {

// The settings snapshot, built under the DbState lock with the shortcut's current registration; the managed
// DbState, ShortcutState and Keyboard come from `state`. A poisoned lock gives "database lock poisoned" and reads
// nothing; missing state is an internal error with the shell's text.
Result<persistence::AppSettings> load_settings_snapshot(const shell::ManagedState& state);
Result<persistence::AppSettings> load_settings_snapshot(const shell::AppHandle& app);

// Sends "settings-changed" with the snapshot's JSON object to every window and listener; gives the shell's error.
std::expected<void, std::string> emit_settings_changed(const shell::AppHandle& app,
                                                       const persistence::AppSettings& snapshot);

}  // namespace quorvane::commands
