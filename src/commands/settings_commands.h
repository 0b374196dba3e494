#pragma once

#include "core/result.h"
#include "persistence/app_settings.h"
#include "persistence/db_state.h"
#include "platform/keyboard.h"
#include "shelf/shortcut_state.h"

// The settings commands over their state. Each takes the DbState lock for its own statements only; a poisoned
// lock gives "internal error: database lock poisoned" and touches nothing.

namespace quorvane::commands {

// The settings snapshot, with the shortcut's current registration.
Result<persistence::AppSettings> get_app_settings(persistence::DbState& db, const shelf::ShortcutState& shortcut,
                                                  platform::Keyboard& keyboard);

// Stores `onboarding_complete` = "true" and gives the snapshot after it. Emits nothing.
Result<persistence::AppSettings> complete_onboarding(persistence::DbState& db, const shelf::ShortcutState& shortcut,
                                                     platform::Keyboard& keyboard);

// True when `capture_enabled` has no row or reads exactly "true".
Result<bool> get_capture_enabled(persistence::DbState& db);

// Stores `capture_enabled` as "true" or "false" and gives back `enabled`. Emits nothing; the clipboard monitor
// reads the setting on its next poll.
Result<bool> set_capture_enabled(persistence::DbState& db, bool enabled);

}  // namespace quorvane::commands
