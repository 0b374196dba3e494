#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "clipboard/monitor/capture_gate.h"
#include "core/app_paths.h"
#include "persistence/db_state.h"
#include "platform/pasteboard.h"
#include "platform/workspace.h"

namespace quorvane::clipboard::monitor {

// Everything one capture touches. The program builds it from the application's managed state; tests build it
// from fakes.
struct MonitorContext {
  platform::Pasteboard& pasteboard;
  platform::Workspace& workspace;
  persistence::DbState& db;
  AppPaths paths;
  CaptureGate& gate;
  // Broadcasts "clipboard-history-changed" with the payload; failures are the emitter's to drop.
  std::function<void(const nlohmann::ordered_json& payload)> emit_history_changed;
  // Starts recognition of an image's text on a thread of its own; called after the store lock is released.
  std::function<void(std::string item_id, std::vector<std::uint8_t> png)> start_ocr;
  // Writes one line (already ending in a line feed) to standard error.
  std::function<void(std::string_view line)> write_error_line;
  // The pasteboard's owner went away while the pasteboard held the copy stored as `item_id`, the last change
  // captured; called on the monitor thread, outside the store lock. May be empty.
  std::function<void(std::string item_id)> owner_gone_after_capture = {};
  // A secret that the program's own write put on the pasteboard was purged at its expiry: the pasteboard is to be
  // cleared if that write is still on it. Called on the monitor thread, outside the store lock. May be empty.
  std::function<void()> own_secret_purged = {};
  // The monitor's own record: the item the latest change was stored as, none when that change was not stored
  // (skipped, dropped, concealed, the program's own write).
  std::optional<std::string> last_capture = {};
};

}  // namespace quorvane::clipboard::monitor
