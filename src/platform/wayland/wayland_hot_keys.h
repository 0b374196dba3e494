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
  // Looks for the portal on the session bus (a call of a few milliseconds; at most a few seconds when the bus
  // does not answer).
  static std::unique_ptr<WaylandHotKeys> open();
  ~WaylandHotKeys() override;

  // Whether the portal is there, so that register_hot_key goes through it.
  bool through_portal() const { return portal_ != nullptr; }

  // Binds the key through the portal; without one fails, naming the binding to add.
  Result<void> register_hot_key(const HotKey& key, Handler handler) override;

 private:
  explicit WaylandHotKeys(std::unique_ptr<ShortcutsPortal> portal);
  std::unique_ptr<ShortcutsPortal> portal_;
};

}  // namespace quorvane::platform::wayland
