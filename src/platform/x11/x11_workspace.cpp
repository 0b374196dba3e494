/*
 * Finds the active window through properties on the root window, describes the application behind
 * it, and can later activate that window again. front_window() yields a window and pid pair that
 * activate_window() checks afresh before acting. Public calls take the mutex and install the error
 * handler first; the private helpers rely on both, as X errors arrive asynchronously and are
 * judged by a counter. Desktop entry lookups are cached by WM_CLASS pair.
 */
#include "platform/x11/x11_workspace.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/x11/window_property.h"
#include "platform/x11/x11_errors.h"

namespace quorvane::platform::x11 {
namespace {

constexpr std::size_t kEntryCacheLimit = 256;

// A window manager announces itself with a check window that names itself in the same property.
bool window_manager_running(Display* display, Window root) {
  const auto check = cardinal(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  if (!check || *check == None) return false;
  // The root property can outlive a window manager that has exited. Its check window is then gone,
  // the second read yields nothing, and the comparison fails.
  return cardinal(display, *check, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) == check;
}

// IsViewable requires every ancestor to be mapped too. A window that no longer exists makes the
// call return 0 and counts as not viewable.
bool viewable(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

}  // namespace

Result<std::unique_ptr<X11Workspace>> X11Workspace::open(const std::string& display_name) {
  auto display = open_display(display_name);
  if (!display) return fail(std::move(display.error()));
  return std::unique_ptr<X11Workspace>(new X11Workspace(std::move(*display), application_dirs()));
}

X11Workspace::X11Workspace(DisplayPtr connection, std::vector<std::filesystem::path> application_dirs)
    : connection_(std::move(connection)), display_(connection_.get()), application_dirs_(std::move(application_dirs)) {}

X11Workspace::~X11Workspace() {
  // The destructor body runs before the members are destroyed, so the connection is still open
  // here.
  if (time_window_ != None) XDestroyWindow(display_, time_window_);
}

// Misses are cached as well, so an application without an entry does not cause a new search each
// time. An entry installed later is therefore not seen until the cache is emptied, which happens
// as a whole when a new pair finds it full. Caller holds the lock.
std::optional<DesktopEntry> X11Workspace::desktop_entry_for(const std::string& instance, const std::string& wm_class) {
  const auto key = std::make_pair(instance, wm_class);
  if (auto it = entry_cache_.find(key); it != entry_cache_.end()) return it->second;
  if (entry_cache_.size() >= kEntryCacheLimit) entry_cache_.clear();
  auto entry = find_desktop_entry(instance, wm_class, application_dirs_);
  entry_cache_.emplace(key, entry);
  return entry;
}

std::optional<RunningApplication> X11Workspace::frontmost_application() {
  std::lock_guard lock(mutex_);
  install_error_handler();
  const Window root = DefaultRootWindow(display_);
  const auto active = cardinal(display_, root, "_NET_ACTIVE_WINDOW", XA_WINDOW);
  // A hidden window stays named active where nothing took its place (openbox, once the last window is hidden).
  if (!active || *active == None || !viewable(display_, *active)) return std::nullopt;
  const Window window = *active;

  RunningApplication app;
  if (auto pid = cardinal(display_, window, "_NET_WM_PID", XA_CARDINAL)) app.pid = static_cast<std::int32_t>(*pid);
  const WmClass names = wm_class(display_, window).value_or(WmClass{});
  const std::string& instance = names.instance;
  const std::string& class_name = names.name;

  if (auto entry = desktop_entry_for(instance, class_name)) {
    app.bundle_identifier = entry->id;
    app.localized_name = entry->name;
  }
  // Without an entry the identifier prefers the instance and the name prefers the class: "editor"
  // and "Editor" give those two in that order. If one is empty the other serves for both; if both
  // are empty, the fields stay unset.
  if (!app.bundle_identifier && !(instance.empty() && class_name.empty())) {
    app.bundle_identifier = instance.empty() ? class_name : instance;
  }
  if (!app.localized_name && !(instance.empty() && class_name.empty())) {
    app.localized_name = class_name.empty() ? instance : class_name;
  }
  return app;
}

std::optional<FrontWindow> X11Workspace::front_window() {
  std::lock_guard lock(mutex_);
  install_error_handler();
  const auto active = cardinal(display_, DefaultRootWindow(display_), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  if (!active || *active == None) return std::nullopt;
  FrontWindow front;
  front.window = *active;
  if (auto pid = cardinal(display_, *active, "_NET_WM_PID", XA_CARDINAL)) front.pid = static_cast<std::int32_t>(*pid);
  return front;
}

bool X11Workspace::activate_window(const FrontWindow& front) {
  // Refuses a front window whose pid was unset (-1), since the identity check below would have
  // nothing to compare, and ids beyond the 32 bits of an X window id.
  if (front.pid <= 0 || front.window == None || front.window > 0xFFFFFFFFu) return false;
  std::lock_guard lock(mutex_);
  install_error_handler();
  const Window window = static_cast<Window>(front.window);
  // A window that is gone answers with an error and no property; one whose id was reused has another pid.
  if (cardinal(display_, window, "_NET_WM_PID", XA_CARDINAL) != static_cast<unsigned long>(front.pid)) return false;
  return request_activation(window);
}

unsigned long X11Workspace::server_time() {
  // Created on first use and kept for later calls. The event mask must be in place before the
  // property changes, or the wait below would never end.
  if (time_window_ == None) {
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    time_window_ = XCreateWindow(display_, DefaultRootWindow(display_), -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent,
                                 CWEventMask, &attributes);
  }
  // A zero-length append changes nothing but makes the server stamp a PropertyNotify with its current time.
  const Atom property = XInternAtom(display_, "_QUORVANE_TIMESTAMP", False);
  XChangeProperty(display_, time_window_, property, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent event;
  // Blocks until the server's notice arrives, taking only property events of this window.
  XWindowEvent(display_, time_window_, PropertyChangeMask, &event);
  return event.xproperty.time;
}

bool X11Workspace::request_activation(unsigned long target) {
  const Window root = DefaultRootWindow(display_);
  const unsigned long time = server_time();
  // Counted after server_time(), whose wait for the server has already brought in errors of
  // earlier requests.
  const std::uint64_t errors_before = error_count(display_);
  if (window_manager_running(display_, root)) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // source indication: a pager, i.e. on the user's behalf
    event.xclient.data.l[1] = static_cast<long>(time);
    // The substructure masks on the root are what delivers the message to the window manager.
    XSendEvent(display_, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  } else {
    // XSetInputFocus fails with an error on a window that is not viewable.
    if (!viewable(display_, target)) return false;
    XRaiseWindow(display_, target);
    XSetInputFocus(display_, target, RevertToParent, time);
  }
  // Requests are only buffered until now; the round trip makes the server process them and deliver
  // their errors before the count is compared. True means that no error came back, not that a
  // window manager granted the activation.
  XSync(display_, False);
  return error_count(display_) == errors_before;
}

}  // namespace quorvane::platform::x11
