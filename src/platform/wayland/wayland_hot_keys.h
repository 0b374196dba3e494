#pragma once

#include <memory>

#include "platform/hot_keys.h"

namespace quorvane::platform::wayland {

class ShortcutsPortal;

// A Wayland compositor keeps global keys to itself. Where the session bus has the desktop portal's
// GlobalShortcuts, the key is asked of it; elsewhere a user binds a key to start the program, whose second start
// opens the running one's shelf.
class WaylandHotKeys final : public HotKeys {
 public:
  WaylandHotKeys();
  ~WaylandHotKeys() override;

  // Looks for the portal on the session bus (a few milliseconds; at most a few seconds when the bus does not
  // answer) and binds the key through it; without one fails, naming the binding to add.
  Result<void> register_hot_key(const HotKey& key, Handler handler) override;

 private:
  std::unique_ptr<ShortcutsPortal> portal_;
};

}  // namespace quorvane::platform::wayland
