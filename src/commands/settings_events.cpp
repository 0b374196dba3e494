/*
 * Sends the serialized settings snapshot as an application event and turns a refusal by the shell
 * into an error of this layer.
 */
#include "commands/settings_events.h"

#include "commands/command_error.h"
#include "core/event_names.h"

namespace quorvane::commands {

Result<void> emit_settings_changed(const shell::AppHandle& app, const persistence::AppSettings& snapshot) {
  auto sent = app.emit_ordered(events::kSettingsChanged, persistence::serialize_app_settings(snapshot));
  if (!sent) return fail(shell_error(std::move(sent.error())));
  return {};
}

}  // namespace quorvane::commands
