#include "platform/wayland/wayland_screens.h"

#include <wayland-client.h>

#include <cstring>

namespace quorvane::platform::wayland {
namespace {

struct Output {
  wl_output* output = nullptr;
  int width = 0;
  int height = 0;
  int scale = 1;
};

struct Outputs {
  std::vector<Output> list;
};

void on_geometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {}
void on_mode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  auto* output = static_cast<Output*>(data);
  output->width = width;
  output->height = height;
}
void on_done(void*, wl_output*) {}
void on_scale(void* data, wl_output*, int32_t factor) { static_cast<Output*>(data)->scale = factor > 0 ? factor : 1; }
void on_text(void*, wl_output*, const char*) {}
const wl_output_listener kOutputListener = {on_geometry, on_mode, on_done, on_scale, on_text, on_text};

void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  if (std::strcmp(interface, wl_output_interface.name) != 0) return;
  auto* outputs = static_cast<Outputs*>(data);
  Output output;
  output.output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, version >= 2 ? 2 : 1));
  outputs->list.push_back(output);
}
void on_global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {on_global, on_global_remove};

}  // namespace

Result<std::unique_ptr<WaylandScreens>> WaylandScreens::open(const std::string& display_name) {
  wl_display* display = wl_display_connect(display_name.empty() ? nullptr : display_name.c_str());
  if (display == nullptr) return fail(AppError::internal("no Wayland compositor answers"));
  Outputs outputs;
  outputs.list.reserve(64);  // the listeners hold pointers into the list
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &outputs);
  int status = wl_display_roundtrip(display);
  for (auto& output : outputs.list) wl_output_add_listener(output.output, &kOutputListener, &output);
  if (status >= 0) status = wl_display_roundtrip(display);
  std::vector<ScreenInfo> screens;
  // AppKit coordinates: y up from the bottom of the primary screen; the outputs stand on one baseline.
  double x = 0;
  for (auto& output : outputs.list) {
    if (output.width > 0 && output.height > 0) {
      const double width = static_cast<double>(output.width) / output.scale;
      const double height = static_cast<double>(output.height) / output.scale;
      const ScreenRect frame{x, 0, width, height};
      screens.push_back(ScreenInfo{frame, frame, 0, 0});
      x += width;
    }
    wl_output_destroy(output.output);
  }
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (status < 0) return fail(AppError::internal("the Wayland compositor closed the connection"));
  return std::unique_ptr<WaylandScreens>(new WaylandScreens(std::move(screens)));
}

std::optional<ScreenInfo> WaylandScreens::main_screen() {
  if (screens_.empty()) return std::nullopt;
  return screens_.front();
}

ScreenPoint WaylandScreens::mouse_location() {
  if (screens_.empty()) return {};
  return {screens_.front().frame.x, screens_.front().frame.top()};
}

DesktopPosition WaylandScreens::desktop_position(const ScreenRect& frame) {
  const double top = screens_.empty() ? 0 : screens_.front().frame.top();
  return {static_cast<int>(frame.x), static_cast<int>(top - frame.top())};
}

}  // namespace quorvane::platform::wayland
