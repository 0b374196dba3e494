#include "platform/x11/x11_errors.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace quorvane::platform::x11 {
namespace {

std::mutex registry_mutex;
std::vector<std::pair<Display*, std::uint64_t>> registry;
std::atomic<XErrorHandler> previous_handler{nullptr};

int handle_error(Display* display, XErrorEvent* event) {
  {
    std::lock_guard lock(registry_mutex);
    auto it = std::find_if(registry.begin(), registry.end(), [&](const auto& e) { return e.first == display; });
    if (it != registry.end()) {
      ++it->second;
      return 0;
    }
  }
  XErrorHandler previous = previous_handler.load();
  return previous != nullptr ? previous(display, event) : 0;
}

std::string cannot_open_display_message(const std::string& display_name) {
  std::string which;
  if (!display_name.empty()) {
    which = "\"" + display_name + "\"";
  } else if (const char* env = std::getenv("DISPLAY"); env != nullptr && *env != '\0') {
    which = "\"" + std::string(env) + "\"";
  } else {
    which = "(DISPLAY is not set)";
  }
  return "cannot open X display " + which;
}

}  // namespace

void install_error_handler() {
  // XSetErrorHandler only reports the handler it replaces, so installing is also how a replacement is noticed.
  static std::mutex install_mutex;
  std::lock_guard lock(install_mutex);
  XErrorHandler replaced = XSetErrorHandler(handle_error);
  if (replaced != handle_error) previous_handler.store(replaced);
}

std::uint64_t error_count(Display* display) {
  std::lock_guard lock(registry_mutex);
  auto it = std::find_if(registry.begin(), registry.end(), [&](const auto& e) { return e.first == display; });
  return it == registry.end() ? 0 : it->second;
}

Result<Display*> open_display(const std::string& display_name) {
  install_error_handler();
  Display* display = XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str());
  if (display == nullptr) return fail(AppError::internal(cannot_open_display_message(display_name)));
  std::lock_guard lock(registry_mutex);
  registry.emplace_back(display, 0);
  return display;
}

void close_display(Display* display) {
  {
    std::lock_guard lock(registry_mutex);
    std::erase_if(registry, [&](const auto& e) { return e.first == display; });
  }
  XCloseDisplay(display);
}

}  // namespace quorvane::platform::x11
