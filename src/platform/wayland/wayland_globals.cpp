/*
 * Lists what a compositor announces over a short connection of its own, and picks the clipboard
 * protocol from that list.
 */
#include "platform/wayland/wayland_globals.h"

#include <wayland-client.h>

#include <algorithm>

namespace quorvane::platform::wayland {
namespace {

void on_global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  // One entry for each announcement, so a compositor with two outputs gives "wl_output" twice.
  static_cast<Globals*>(data)->emplace_back(interface);
}

void on_global_remove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kListener = {on_global, on_global_remove};

}  // namespace

Result<Globals> announced_globals(const std::string& display_name) {
  wl_display* display = wl_display_connect(display_name.empty() ? nullptr : display_name.c_str());
  if (display == nullptr) return fail(AppError::internal("no Wayland compositor answers"));
  Globals globals;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kListener, &globals);
  const int status = wl_display_roundtrip(display);
  // Both objects are released before the status is looked at, so the failure path leaks nothing.
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (status < 0) return fail(AppError::internal("the Wayland compositor closed the connection"));
  return globals;
}

bool offers(const Globals& globals, std::string_view interface) {
  return std::find(globals.begin(), globals.end(), interface) != globals.end();
}

std::optional<std::string_view> data_control_interface(const Globals& globals) {
  // The order is the preference: with both announced the first wins, with only
  // zwlr_data_control_manager_v1 the second is returned.
  for (std::string_view name : {kExtDataControl, kWlrDataControl}) {
    if (offers(globals, name)) return name;
  }
  return std::nullopt;
}

}  // namespace quorvane::platform::wayland
