#pragma once

#include "commands/command_entry.h"

namespace quorvane::commands {

// copy_item_to_clipboard, copy_ocr_text and copy_snippet: each writes the pasteboard with the capture gate armed
// and answers the item, null or the snippet.
CommandTable copy_commands();

}  // namespace quorvane::commands
