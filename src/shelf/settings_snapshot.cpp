#include "shelf/settings_snapshot.h"

#include "persistence/db_state.h"
#include "platform/keyboard.h"
#include "shelf/shortcut_state.h"

namespace quorvane::shelf {

Result<persistence::AppSettings> load_settings_snapshot(const shell::ManagedState& state) {
  constexpr std::string_view kCaller = "load_settings_snapshot";
  auto db = state.get<persistence::DbState>("db", kCaller);
  if (!db) return fail(AppError::internal(db.error()));
  auto shortcut = state.get<ShortcutState>("shortcut", kCaller);
  if (!shortcut) return fail(AppError::internal(shortcut.error()));
  auto keyboard = state.get<platform::Keyboard>("keyboard", kCaller);
  if (!keyboard) return fail(AppError::internal(keyboard.error()));
  auto guard = (*db)->lock();
  if (!guard) return fail(std::move(guard.error()));
  return persistence::build_settings_snapshot(guard->connection(), live_states(**shortcut, **keyboard));
}

Result<persistence::AppSettings> load_settings_snapshot(const shell::AppHandle& app) {
  return load_settings_snapshot(app.state());
}

}  // namespace quorvane::shelf
