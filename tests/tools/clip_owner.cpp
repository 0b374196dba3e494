// A clipboard owner for integration tests: takes CLIPBOARD and offers each TARGET=FILE pair given on the
// command line (plus TARGETS), the way a real application offers several formats at once. Exits when another
// client takes the selection or after --seconds (default 30). Prints "ready" once it owns the selection.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/selection_reply.h"

namespace {

std::string read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "clip_owner: cannot open display\n");
    return 2;
  }
  int seconds = 30;
  std::vector<quorvane::test_support::SelectionOffer> offers;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::atoi(argv[++i]);
      continue;
    }
    const char* eq = std::strchr(argv[i], '=');
    if (eq == nullptr) {
      std::fprintf(stderr, "clip_owner: expected TARGET=FILE, got %s\n", argv[i]);
      return 2;
    }
    const std::string name(argv[i], static_cast<std::size_t>(eq - argv[i]));
    offers.push_back({XInternAtom(display, name.c_str(), False), read_file(eq + 1)});
  }

  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  const Atom targets = XInternAtom(display, "TARGETS", False);
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(display, window, PropertyChangeMask);
  // A real server timestamp: append nothing to a property and wait for the notify.
  XChangeProperty(display, window, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent event;
  do XNextEvent(display, &event);
  while (event.type != PropertyNotify);
  XSetSelectionOwner(display, clipboard, window, event.xproperty.time);
  if (XGetSelectionOwner(display, clipboard) != window) return 3;
  std::printf("ready\n");
  std::fflush(stdout);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (XPending(display) == 0) {
      struct timespec pause {
        0, 10'000'000
      };
      nanosleep(&pause, nullptr);
      continue;
    }
    XNextEvent(display, &event);
    if (event.type == SelectionClear) break;
    if (event.type != SelectionRequest) continue;
    quorvane::test_support::answer_selection_request(display, event.xselectionrequest, targets, offers);
  }
  XCloseDisplay(display);
  return 0;
}
