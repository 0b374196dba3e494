#pragma once

#include <expected>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/app_handle.h"

namespace quorvane::clipboard::monitor {

inline constexpr const char* kMonitorThreadName = "quorvane-clipboard-monitor";
inline constexpr const char* kHistoryChangedEvent = "clipboard-history-changed";

// Broadcasts "clipboard-history-changed" with `payload` to every window and native listener.
std::expected<void, std::string> emit_history_changed(const shell::AppHandle& app,
                                                      const nlohmann::ordered_json& payload);

// Starts the detached "quorvane-clipboard-monitor" thread over the managed CaptureGate, DbState, AppPaths,
// Pasteboard and Workspace. Stops the program when no thread can be started.
void spawn_clipboard_monitor(shell::AppHandle app);

}  // namespace quorvane::clipboard::monitor
