#include "commands/settings_events.h"

#include "commands/settings_commands.h"
#include "persistence/db_state.h"
#include "platform/keyboard.h"
#include "shelf/shortcut_state.h"

namespace quorvane::commands {

Result<persistence::AppSettings> load_settings_snapshot(const shell::ManagedState& state) {
  constexpr std::string_view kCaller = "load_settings_snapshot";
  auto db = state.get<persistence::DbState>("db", kCaller);
  if (!db) return fail(AppError::internal(db.error()));
  auto shortcut = state.get<shelf::ShortcutState>("shortcut", kCaller);
  if (!shortcut) return fail(AppError::internal(shortcut.error()));
  auto keyboard = state.get<platform::Keyboard>("keyboard", kCaller);
  if (!keyboard) return fail(AppError::internal(keyboard.error()));
  return get_app_settings(**db, **shortcut, **keyboard);
}

Result<persistence::AppSettings> load_settings_snapshot(const shell::AppHandle& app) {
  return load_settings_snapshot(app.state());
}

std::expected<void, std::string> emit_settings_changed(const shell::AppHandle& app,
                                                       const persistence::AppSettings& snapshot) {
  return app.emit_ordered("settings-changed", persistence::serialize_app_settings(snapshot));
}

}  // namespace quorvane::commands
