#pragma once

#include "commands/command_entry.h"

// Pasting into the application that was in front before the shelf opened. Each command writes the pasteboard
// (with the capture gate armed), closes the shelf (not paste_next_queued), then posts the paste keystroke with
// simulate_paste on a thread of its own, which answers; when the user chose the paste behaviour "copy_only" the
// keystroke is left out and the outcome is {pasted: false, error: null}. A command fails only when its input is
// refused or its write fails; every outcome of the paste step is a PasteOutcome.

namespace quorvane::commands {

// paste_item, paste_items_joined, paste_items_one_by_one, paste_next_queued, paste_snippet.
CommandTable paste_commands();

}  // namespace quorvane::commands
