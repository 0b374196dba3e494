#pragma once

#include <expected>
#include <string>

#include "shell/app_handle.h"
#include "shell/events.h"

namespace quorvane::app {

// Capture's set-up, run once by the shell on the main thread before the display is opened, so that copies are
// stored while the toolkit, the web context and the windows are still being made: the platform services, the data
// folder and AppPaths, the legacy take-over, the opened and tidied store as DbState, the capture gate at the
// pasteboard's current change count and the clipboard monitor thread. An error text ends the process.
std::expected<void, std::string> setup_capture(shell::AppHandle& app);

// Set-up, run once by the shell on the main thread after it has made the hidden window `main` (and after
// setup_capture): the global shortcut Alt+Shift+V (ShortcutState), the shelf window prepared and shown for
// onboarding or hidden, the notch hover thread, the application icon. An error text ends the process.
std::expected<void, std::string> setup_app(shell::AppHandle& app);

// The run-event callback: sets the application icon again on Ready; ignores every other event.
void handle_run_event(shell::AppHandle& app, shell::RunEvent& event);

}  // namespace quorvane::app
