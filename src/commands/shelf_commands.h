#pragma once

#include "commands/command_entry.h"

namespace quorvane::commands {

// get_shelf_geometry, toggle_palette, hide_shelf and request_accessibility.
CommandTable shelf_commands();

}  // namespace quorvane::commands
