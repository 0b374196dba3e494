/*
 * Passes the key to the desktop portal and turns a missing portal or a failed binding into an
 * error for the user.
 */
#include "platform/wayland/wayland_hot_keys.h"

#include "platform/wayland/shortcuts_portal.h"

namespace quorvane::platform::wayland {

// Defined here, where ShortcutsPortal is a complete type, as unique_ptr needs to delete it.
WaylandHotKeys::WaylandHotKeys() = default;
WaylandHotKeys::~WaylandHotKeys() = default;

Result<void> WaylandHotKeys::register_hot_key(const HotKey& key, Handler handler) {
  if (!portal_) portal_ = ShortcutsPortal::open();
  if (portal_) {
    auto bound = portal_->bind(key, "Open the clipboard history", std::move(handler));
    if (!bound) return fail(AppError::internal("the desktop's shortcut portal: " + bound.error().message()));
    return {};
  }
  return fail(AppError::internal("the Wayland compositor owns global keys: bind " + key.text() +
                                 " to run quorvane in its settings"));
}

}  // namespace quorvane::platform::wayland
