#pragma once

#include "commands/command_entry.h"

namespace quorvane::commands {

// copy_ocr_text: writes an item's recognised text. The other copy commands join this group as they land.
CommandTable copy_commands();

}  // namespace quorvane::commands
