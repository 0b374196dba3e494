// The Wayland connection the tests' virtual input devices start from: the display named by the environment, its
// first seat and the manager global that makes the device, each bound at version 1.
#pragma once

#include <wayland-client.h>

#include <cstdio>
#include <cstring>

namespace wayland_test {

class SeatConnection {
 public:
  // Connects and binds; on a missing display, seat or manager, says which on stderr under TOOL's name and ok() is
  // false. DEVICE names the device the manager makes, for that message.
  SeatConnection(const char* tool, const wl_interface& manager_interface, const char* device)
      : manager_interface_(&manager_interface) {
    display_ = wl_display_connect(nullptr);
    if (display_ == nullptr) {
      std::fprintf(stderr, "%s: no Wayland display\n", tool);
      return;
    }
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    wl_display_roundtrip(display_);
    if (seat_ == nullptr || manager_ == nullptr) {
      std::fprintf(stderr, "%s: the compositor offers no seat or no %s\n", tool, device);
    }
  }
  // Destroy the device made from manager() first.
  ~SeatConnection() {
    if (manager_ != nullptr) wl_proxy_destroy(manager_);
    if (seat_ != nullptr) wl_seat_destroy(seat_);
    if (registry_ != nullptr) wl_registry_destroy(registry_);
    if (display_ != nullptr) wl_display_disconnect(display_);
  }
  SeatConnection(const SeatConnection&) = delete;
  SeatConnection& operator=(const SeatConnection&) = delete;

  bool ok() const { return display_ != nullptr && seat_ != nullptr && manager_ != nullptr; }
  wl_display* display() const { return display_; }
  wl_seat* seat() const { return seat_; }
  template <typename Manager>
  Manager* manager() const {
    return reinterpret_cast<Manager*>(manager_);
  }

 private:
  static void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* self = static_cast<SeatConnection*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && self->seat_ == nullptr) {
      self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, self->manager_interface_->name) == 0 && self->manager_ == nullptr) {
      self->manager_ = static_cast<wl_proxy*>(wl_registry_bind(registry, name, self->manager_interface_, 1));
    }
  }
  static void on_global_remove(void*, wl_registry*, uint32_t) {}
  static constexpr wl_registry_listener kRegistryListener = {on_global, on_global_remove};

  const wl_interface* manager_interface_;
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  wl_proxy* manager_ = nullptr;
};

}  // namespace wayland_test
