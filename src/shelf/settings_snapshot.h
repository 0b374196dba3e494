#pragma once

#include "core/result.h"
#include "persistence/app_settings.h"
#include "shell/app_handle.h"
#include "shell/managed_state.h"

namespace quorvane::shelf {

// The settings snapshot, built under the DbState lock with the shortcut's current registration; the managed
// DbState, ShortcutState and Keyboard come from `state`. A poisoned lock gives "database lock poisoned" and reads
// nothing; missing state is an internal error with the shell's text.
Result<persistence::AppSettings> load_settings_snapshot(const shell::ManagedState& state);
Result<persistence::AppSettings> load_settings_snapshot(const shell::AppHandle& app);

}  // namespace quorvane::shelf
