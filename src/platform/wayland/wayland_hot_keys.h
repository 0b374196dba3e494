#pragma once

#include "platform/hot_keys.h"

namespace quorvane::platform::wayland {

// A Wayland compositor keeps global keys to itself: a user binds a key to start the program, whose second start
// opens the running one's shelf.
class WaylandHotKeys final : public HotKeys {
 public:
  // Always fails, naming the binding to add.
  Result<void> register_hot_key(const HotKey& key, Handler handler) override;
};

}  // namespace quorvane::platform::wayland
