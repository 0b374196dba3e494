#pragma once

#include <nlohmann/json.hpp>

#include "core/result.h"
#include "shell/app_handle.h"

namespace quorvane::app {

inline constexpr const char* kMonitorThreadName = "quorvane-clipboard-monitor";

// Broadcasts "clipboard-history-changed" with `payload` to every window and native listener. Fails with an
// internal error carrying the shell's text once the application has ended.
Result<void> emit_history_changed(const shell::AppHandle& app, const nlohmann::ordered_json& payload);

// Starts the detached "quorvane-clipboard-monitor" thread over the managed CaptureGate, DbState, AppPaths,
// Pasteboard and Workspace; each image capture starts a "quorvane-ocr" thread. Stops the program when no monitor
// thread can be started.
void spawn_clipboard_monitor(shell::AppHandle app);

// Starts the "quorvane-reocr" thread, which recognises the images stored before the monitor started whose
// recognition never finished. Once, after spawn_clipboard_monitor, when the program is up.
void spawn_ocr_backlog(shell::AppHandle app);

}  // namespace quorvane::app
