/*
 * Counts X errors per registered connection and passes the others to the handler found at
 * installation. Callers compare error_count before and after a batch of requests; since errors
 * arrive asynchronously, a round trip such as XSync must come before the second reading.
 */
#include "platform/x11/x11_errors.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace quorvane::platform::x11 {
namespace {

std::mutex registry_mutex;  // guards `registry`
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
  // The registry lock is already released here, so the earlier handler may take its time or call
  // back into these functions.
  XErrorHandler previous = previous_handler.load();
  return previous != nullptr ? previous(display, event) : 0;
}

}  // namespace

void install_error_handler() {
  // XSetErrorHandler only reports the handler it replaces, so installing is also how a replacement is noticed.
  static std::mutex install_mutex;
  std::lock_guard lock(install_mutex);
  XErrorHandler replaced = XSetErrorHandler(handle_error);
  // Storing handle_error as its own predecessor would make it call itself without end for an
  // unregistered connection.
  if (replaced != handle_error) previous_handler.store(replaced);
}

std::uint64_t error_count(Display* display) {
  std::lock_guard lock(registry_mutex);
  auto it = std::find_if(registry.begin(), registry.end(), [&](const auto& e) { return e.first == display; });
  // 0 also stands for a connection that is not registered.
  return it == registry.end() ? 0 : it->second;
}

void register_connection(Display* display) {
  std::lock_guard lock(registry_mutex);
  registry.emplace_back(display, 0);
}

void unregister_connection(Display* display) {
  std::lock_guard lock(registry_mutex);
  std::erase_if(registry, [&](const auto& e) { return e.first == display; });
}

}  // namespace quorvane::platform::x11
