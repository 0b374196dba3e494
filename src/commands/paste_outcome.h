#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quorvane::commands {

// Every error code a paste answers; the page's PasteErrorCode (web/src/api/types.ts) names the same, and a test
// keeps the two lists equal.
inline constexpr std::array<std::string_view, 6> kPasteErrorCodes = {
    "accessibility_permission_required", "paste_target_unavailable", "event_source_failed", "key_down_failed",
    "key_up_failed", "queue_empty"};

// The reply of every paste command once its pasteboard write succeeded.
struct PasteOutcome {
  bool pasted = false;
  // null when pasted; otherwise one of kPasteErrorCodes. Also null for a paste that was only a copy ("copy_only").
  std::optional<std::string> error;

  bool operator==(const PasteOutcome&) const = default;
};

// {"pasted": ..., "error": ...} in that key order.
nlohmann::ordered_json paste_outcome_json(const PasteOutcome& outcome);

}  // namespace quorvane::commands
