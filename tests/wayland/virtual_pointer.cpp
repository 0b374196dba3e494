// Keeps a pointer on the seat of a Wayland compositor through zwlr_virtual_pointer_v1 until ended. A headless
// seat has no pointer of its own, so its clients get no pointer events at all; with this one held, the
// compositor's own cursor commands (sway's `seat - cursor set X Y`, `seat - cursor press button1`) reach them.
// Usage: virtual_pointer --hold   (start it before the windows that are clicked)
#include <wayland-protocols/wlr-virtual-pointer-unstable-v1-client-protocol.h>

#include <cstdio>
#include <cstring>

#include "seat_connection.hpp"

int main(int argc, char** argv) {
  if (argc != 2 || std::strcmp(argv[1], "--hold") != 0) {
    std::fprintf(stderr, "usage: virtual_pointer --hold\n");
    return 2;
  }
  wayland_test::SeatConnection connection("virtual_pointer", zwlr_virtual_pointer_manager_v1_interface,
                                          "virtual pointer");
  if (!connection.ok()) return 1;
  zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(
      connection.manager<zwlr_virtual_pointer_manager_v1>(), connection.seat());
  while (wl_display_dispatch(connection.display()) >= 0) {}
  zwlr_virtual_pointer_v1_destroy(pointer);
  return 0;
}
