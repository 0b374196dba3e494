/*
 * Sends the history-changed event with no payload and rewraps a shell failure as this program's
 * own error.
 */
#include "commands/history_events.h"

#include "commands/command_error.h"
#include "core/event_names.h"

namespace quorvane::commands {

Result<void> emit_items_deleted(const shell::AppHandle& app) {
  auto sent = app.emit(events::kHistoryChanged, nullptr);
  if (!sent) return fail(shell_error(std::move(sent.error())));
  return {};
}

}  // namespace quorvane::commands
