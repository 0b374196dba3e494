#include "platform/wayland/wayland_hot_keys.h"

namespace quorvane::platform::wayland {

Result<void> WaylandHotKeys::register_hot_key(const HotKey& key, Handler) {
  return fail(AppError::internal("the Wayland compositor owns global keys: bind " + key.text() +
                                 " to run quorvane in its settings"));
}

}  // namespace quorvane::platform::wayland
