#pragma once

#include "core/result.h"
#include "shell/app_handle.h"

namespace quorvane::commands {

// Sends "clipboard-history-changed" with a null payload (items went, several at once or not named) to every
// window and listener, so that every shelf and settings panel loads again. Fails with an internal error carrying
// the shell's text once the application has ended.
Result<void> emit_items_deleted(const shell::AppHandle& app);

}  // namespace quorvane::commands
