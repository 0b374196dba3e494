#pragma once

#include <string_view>
#include <vector>

#include "shell/invoke.h"
#include "shell/managed_state.h"

namespace quorvane::commands {

// The handler of every command request of the pages, called by the shell on the main thread. For a known name
// (matched exactly, case-sensitive) it reads the arguments, then the managed state, runs the command, answers
// once and returns true; an argument or state failure is the answer and the command does not run. For any other
// name it answers nothing and returns false, so that the shell answers "Command <name> not found".
bool invoke_handler(shell::InvokeRequest& request, shell::Responder& responder);

// The names of every command the dispatcher answers, in table order.
std::vector<std::string_view> command_names();

// invoke_handler with the managed state taken from `state` instead of the request's application.
bool dispatch_command(shell::InvokeRequest& request, shell::Responder& responder, shell::ManagedState& state);

}  // namespace quorvane::commands
