#pragma once

#include "core/result.h"
#include "persistence/app_settings.h"
#include "shelf/settings_snapshot.h"
#include "shell/app_handle.h"

namespace quorvane::commands {

// The settings snapshot as the shelf loads it too.
using shelf::load_settings_snapshot;

// Sends "settings-changed" with the snapshot's JSON object to every window and listener. Fails with an internal
// error carrying the shell's text once the application has ended.
Result<void> emit_settings_changed(const shell::AppHandle& app, const persistence::AppSettings& snapshot);

}  // namespace quorvane::commands
