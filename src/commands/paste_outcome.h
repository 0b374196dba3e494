#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace quorvane::commands {

// The reply of every paste command once its pasteboard write succeeded.
struct PasteOutcome {
  bool pasted = false;
  // null when pasted; otherwise "accessibility_permission_required", "event_source_failed", "key_down_failed",
  // "key_up_failed" or "queue_empty". Also null for a paste that was only a copy ("copy_only").
  std::optional<std::string> error;

  bool operator==(const PasteOutcome&) const = default;
};

// {"pasted": ..., "error": ...} in that key order.
nlohmann::ordered_json paste_outcome_json(const PasteOutcome& outcome);

}  // namespace quorvane::commands
