#pragma once

#include "shell/builder.h"
#include "shell/invoke.h"

namespace quorvane::app {

// What the program builds its application with: the link opener, the managed state made before set-up, set-up
// itself, the shelf's window events and `invoke` as the command handler.
void configure_app(shell::Builder& builder, shell::CommandHandler invoke);

// The program: builds the application on the window shell (link opener, managed state, set-up, command
// dispatcher), builds the application context on a thread with an 8 MiB stack, and runs the event loop until
// it ends; then closes the store and ends the process with the loop's exit code. Never returns.
[[noreturn]] void run_app();

}  // namespace quorvane::app
