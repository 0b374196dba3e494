#pragma once

#include <atomic>

namespace quorvane::shelf {

// Whether the global shortcut Alt+Shift+V is registered; written at start-up, read by the settings snapshot
// from any thread without a lock.
struct ShortcutState {
  std::atomic<bool> registered{false};
};

}  // namespace quorvane::shelf
