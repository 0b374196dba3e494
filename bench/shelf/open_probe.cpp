// One measured opening of the shelf: presses Alt+Shift+V through XTest and waits until the shelf window is
// viewable. Prints the wall-clock microseconds of the V key press reaching the X server and of the window
// becoming viewable.
// Usage: shelf_open_probe WINDOW_ID
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

long long wall_microseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool viewable(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: shelf_open_probe WINDOW_ID\n");
    return 2;
  }
  const Window shelf = std::strtoul(argv[1], nullptr, 0);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  XSelectInput(display, shelf, StructureNotifyMask);
  if (viewable(display, shelf)) {
    std::fprintf(stderr, "the shelf is already open\n");
    return 1;
  }
  const KeyCode alt = XKeysymToKeycode(display, XK_Alt_L);
  const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
  const KeyCode v = XKeysymToKeycode(display, XK_v);
  XTestFakeKeyEvent(display, alt, True, CurrentTime);
  XTestFakeKeyEvent(display, shift, True, CurrentTime);
  XSync(display, False);
  XTestFakeKeyEvent(display, v, True, CurrentTime);
  XSync(display, False);
  const long long pressed = wall_microseconds();
  XTestFakeKeyEvent(display, v, False, CurrentTime);
  XTestFakeKeyEvent(display, shift, False, CurrentTime);
  XTestFakeKeyEvent(display, alt, False, CurrentTime);
  XFlush(display);

  // The window is viewable from its MapNotify on (its frame is mapped first).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && event.xmap.window == shelf && viewable(display, shelf)) {
        std::printf("%lld %lld\n", pressed, wall_microseconds());
        return 0;
      }
    }
    pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
    poll(&descriptor, 1, 100);
    if (viewable(display, shelf)) {
      std::printf("%lld %lld\n", pressed, wall_microseconds());
      return 0;
    }
  }
  std::fprintf(stderr, "the shelf did not open\n");
  return 1;
}
