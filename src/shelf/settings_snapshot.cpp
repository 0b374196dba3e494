#include "shelf/settings_snapshot.h"

#include "persistence/db_state.h"
#include "platform/keyboard.h"
#include "shelf/shortcut_state.h"

namespace quorvane::shelf {

Result<persistence::AppSettings> load_settings_snapshot(const shell::ManagedState& state) {
  constexpr std::string_view kCaller = "load_settings_snapshot";
  auto states =
      state.get_all<persistence::DbState, ShortcutState, platform::Keyboard>(kCaller, "db", "shortcut", "keyboard");
  if (!states) return fail(AppError::internal(states.error()));
  auto [db, shortcut, keyboard] = *std::move(states);
  auto guard = db->lock();
  if (!guard) return fail(std::move(guard.error()));
  return persistence::build_settings_snapshot(guard->connection(), live_states(*shortcut, *keyboard));
}

Result<persistence::AppSettings> load_settings_snapshot(const shell::AppHandle& app) {
  return load_settings_snapshot(app.state());
}

}  // namespace quorvane::shelf
