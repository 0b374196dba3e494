#pragma once

namespace quorvane::app {

// The program: builds the application on the window shell (link opener, managed state, set-up, command
// dispatcher), builds the application context on a thread with an 8 MiB stack, and runs the event loop until
// it ends; then closes the store and ends the process with the loop's exit code. Never returns.
[[noreturn]] void run_app();

}  // namespace quorvane::app
