#include "commands/settings_events.h"

namespace quorvane::commands {

std::expected<void, std::string> emit_settings_changed(const shell::AppHandle& app,
                                                       const persistence::AppSettings& snapshot) {
  return app.emit_ordered("settings-changed", persistence::serialize_app_settings(snapshot));
}

}  // namespace quorvane::commands
