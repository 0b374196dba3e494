#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "commands/arg_reader.h"
#include "commands/command_entry.h"
#include "core/app_paths.h"
#include "core/result.h"
#include "persistence/app_settings.h"
#include "persistence/db_state.h"
#include "platform/keyboard.h"
#include "platform/login_items.h"
#include "shelf/shortcut_state.h"

namespace quorvane::commands {

using PatchValue = std::variant<bool, std::int64_t, std::string>;

// The settings a patch carries, each under its settings key, in the order they are applied: capture_enabled,
// history_limit, retention_days, paste_behavior, appearance, theme, darkness, compact_mode, open_delay,
// secret_policy, save_from_iphone, launch_at_login, notch_hover_open, notch_hover_seconds, auto_update,
// multi_paste_separator.
struct SettingsPatch {
  std::vector<std::pair<std::string_view, PatchValue>> values;

  bool carries(std::string_view key) const;
  // The value under `key`; nullptr when the patch does not carry it.
  const PatchValue* find(std::string_view key) const;
};

// The `patch` argument: an object whose keys are all optional (missing and null alike leave a setting alone, other
// keys are ignored); booleans, whole numbers that fit 64 bits and strings where the settings have them. A value
// of another JSON type is the argument error.
ArgResult<SettingsPatch> read_settings_patch(const ArgReader& args);

// Applies `patch` under the DbState lock: each setting in order is checked (strings: "invalid input: invalid
// theme" etc.) or clamped (integers) and stored at once; the first bad value or failed write ends the patch with
// the settings before it stored. After a good patch: trims the history to its limit and retention, builds the
// snapshot and, outside the lock, sets the notch hover switch and dwell from it, and enables or disables launch
// at login when the patch carries `launch_at_login` (failures ignored). Gives the snapshot.
Result<persistence::AppSettings> update_app_settings(persistence::DbState& db, const AppPaths& paths,
                                                     const shelf::ShortcutState& shortcut,
                                                     platform::Keyboard& keyboard,
                                                     platform::LoginItems& login_items, const SettingsPatch& patch);

// update_app_settings: the patch above, then (when it carries `theme` or `compact_mode`) the shelf window `main`
// prepared again, then "settings-changed" with the snapshot to every window; answers the snapshot.
CommandTable settings_patch_commands();

}  // namespace quorvane::commands
