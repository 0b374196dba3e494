#pragma once

#include <span>
#include <string_view>

#include "commands/command_call.h"

namespace quorvane::commands {

// One command: its exact name and the body that reads its arguments and state and answers the call.
struct CommandEntry {
  std::string_view name;
  void (*run)(CommandCall&);
};

// A group of commands that one source file answers; the dispatcher searches every group.
using CommandTable = std::span<const CommandEntry>;

}  // namespace quorvane::commands
