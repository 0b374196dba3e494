#pragma once

#include <string_view>

#include "core/result.h"
#include "persistence/clipboard_item.h"
#include "persistence/sqlite.h"

namespace quorvane::commands {

// The history item `id` (looked up unchanged); NotFound ("item not found") when there is none. Caller holds the
// DbState lock.
Result<persistence::ClipboardItem> existing_item(persistence::Connection& db, std::string_view id);

}  // namespace quorvane::commands
