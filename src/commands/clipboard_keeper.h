#pragma once

#include <string_view>

#include "clipboard/monitor/capture_gate.h"
#include "core/app_paths.h"
#include "core/result.h"
#include "persistence/db_state.h"
#include "platform/pasteboard.h"

namespace quorvane::commands {

// The application that held the copy stored as `item_id` went away and took the copy with it: writes the item
// back to the pasteboard as copy_item_to_clipboard does (the capture gate skips the write, the store does not
// change), so that it stays pasteable. Only while the item is still the newest one, and never for a secret whose
// expiry has passed. True when it wrote. Main thread only.
Result<bool> keep_copy_after_owner_left(std::string_view item_id, persistence::DbState& db, const AppPaths& paths,
                                        clipboard::monitor::CaptureGate& gate, platform::Pasteboard& pasteboard);

}  // namespace quorvane::commands
