#pragma once

#include <memory>
#include <string>

#include "core/result.h"
#include "platform/hot_keys.h"

namespace quorvane::platform::wayland {

// Global shortcuts through the desktop portal's GlobalShortcuts interface (org.freedesktop.portal.Desktop on the
// session bus), where the compositor's portal offers them (KDE Plasma, Hyprland, GNOME 48): the portal asks the
// compositor for the key and hands its presses to this program.
class ShortcutsPortal {
 public:
  // The portal when the session bus has one that offers GlobalShortcuts; nothing without a session bus, without
  // a portal or without that interface.
  static std::unique_ptr<ShortcutsPortal> open();
  ~ShortcutsPortal();

  // Opens a portal session and binds `key` in it (shortcut id "open-shelf", `description` for the desktop's
  // settings). `handler` then runs on the portal's own thread for every press (Activated) and release
  // (Deactivated). Fails when the portal refuses, names no key that triggers the shortcut (a desktop that leaves
  // the binding to the user's configuration), or has not answered within a few seconds (the desktop may be
  // asking the user); its presses are handled all the same if it agrees later. Call once.
  Result<void> bind(const HotKey& key, const std::string& description, HotKeys::Handler handler);

  struct Connection;

 private:
  explicit ShortcutsPortal(std::unique_ptr<Connection> connection);
  std::unique_ptr<Connection> connection_;
};

// The key as the portal's preferred trigger, in the notation that desktop portals use for shortcuts: "ALT+SHIFT+v".
std::string portal_trigger(const HotKey& key);

}  // namespace quorvane::platform::wayland
