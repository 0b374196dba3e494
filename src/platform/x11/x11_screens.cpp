/*
 * Measures monitors, the active window and the pointer in X desktop pixels with y down, and
 * converts them to points with y up from the primary monitor's bottom-left corner. The queries
 * start from monitors(), whose first rectangle is the origin for every conversion, so they need it
 * to be non-empty and ordered. They run under the mutex on one connection. wait_for_change()
 * blocks on the other connection without the mutex, so a waiting thread does not hold up queries.
 */
#include "platform/x11/x11_screens.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "platform/x11/window_property.h"
#include "platform/x11/x11_errors.h"

namespace quorvane::platform::x11 {

namespace {

// XRRGetMonitors needs RandR 1.5: version 1.4 is refused, 1.5 and 2.0 pass. The event base goes
// back through the parameter, because RandR event numbers are assigned by the server and must be
// added to it.
bool monitors_supported(Display* display, int& event_base) {
  int error_base = 0;
  int major = 0;
  int minor = 0;
  if (XRRQueryExtension(display, &event_base, &error_base) == 0) return false;
  if (XRRQueryVersion(display, &major, &minor) == 0) return false;
  return major > 1 || (major == 1 && minor >= 5);
}

}  // namespace

Result<std::unique_ptr<X11Screens>> X11Screens::open(const std::string& display_name) {
  auto queries = open_display(display_name);
  if (!queries) return fail(std::move(queries.error()));
  auto events = open_display(display_name);
  if (!events) return fail(std::move(events.error()));
  int event_base = 0;
  const bool has_monitors = monitors_supported(queries->get(), event_base);
  const Window root = DefaultRootWindow(events->get());
  if (has_monitors) {
    XRRSelectInput(events->get(), root, RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
  }
  XSelectInput(events->get(), root, PropertyChangeMask);
  // Sends the buffered selections now, so that changes between open() and the first wait are
  // already queued for it.
  XFlush(events->get());
  return std::unique_ptr<X11Screens>(new X11Screens(std::move(*queries), std::move(*events), has_monitors, event_base));
}

X11Screens::X11Screens(DisplayPtr queries, DisplayPtr events, bool has_monitors, int randr_event_base)
    : queries_connection_(std::move(queries)),
      events_connection_(std::move(events)),
      queries_(queries_connection_.get()),
      events_(events_connection_.get()),
      has_monitors_(has_monitors),
      randr_event_base_(randr_event_base) {}

// Never returns an empty list, which is why callers may use front() unchecked.
std::vector<X11Screens::DesktopRect> X11Screens::monitors() {
  install_error_handler();
  const Window root = DefaultRootWindow(queries_);
  std::vector<DesktopRect> rects;
  if (has_monitors_) {
    int count = 0;
    XRRMonitorInfo* infos = XRRGetMonitors(queries_, root, True, &count);
    for (int i = 0; i < count; ++i) {
      const DesktopRect rect{infos[i].x, infos[i].y, infos[i].width, infos[i].height};
      // A monitor without area could hold no window and would make a useless origin if it were the
      // primary.
      if (rect.width <= 0 || rect.height <= 0) continue;
      if (infos[i].primary != 0) {
        // Put in front whatever its place in the server's list; the others keep their order behind
        // it.
        rects.insert(rects.begin(), rect);
      } else {
        rects.push_back(rect);
      }
    }
    if (infos != nullptr) XRRFreeMonitors(infos);
  }
  // Reached without RandR 1.5 and also when no usable monitor was reported.
  if (rects.empty()) {
    const int screen = DefaultScreen(queries_);
    rects.push_back({0, 0, DisplayWidth(queries_, screen), DisplayHeight(queries_, screen)});
  }
  return rects;
}

// Flips y by measuring from the primary's bottom edge up to the rectangle's bottom edge. With a
// 1920x1080 primary at 0,0 and scale 2, a 1280x720 monitor at 1920,0 becomes x 960, y (1080 - 0 -
// 720) / 2 = 180, width 640, height 360. The scale is a double so that odd pixel counts keep their
// halves.
ScreenRect X11Screens::to_points(const DesktopRect& rect, const DesktopRect& primary) const {
  const double scale = pixels_per_point_.load();
  return {(rect.x - primary.x) / scale, (primary.y + primary.height - rect.y - rect.height) / scale, rect.width / scale,
          rect.height / scale};
}

// Atomic rather than locked, so a change does not wait for a running query. The lower bound of 1
// also keeps the conversions from dividing by zero.
void X11Screens::set_pixels_per_point(int pixels) { pixels_per_point_.store(std::max(pixels, 1)); }

std::vector<ScreenInfo> X11Screens::screens() {
  std::lock_guard lock(mutex_);
  const auto rects = monitors();
  const Window root = DefaultRootWindow(queries_);
  // _NET_WORKAREA holds x, y, width, height for every desktop; the current desktop's applies.
  const auto workareas = cardinals(queries_, root, "_NET_WORKAREA", XA_CARDINAL);
  const std::size_t desktop = cardinal(queries_, root, "_NET_CURRENT_DESKTOP", XA_CARDINAL).value_or(0);
  std::optional<DesktopRect> workarea;
  // Desktop 1 needs at least 8 values and starts at index 4. When the list is too short for the
  // current desktop, the first desktop's area is used instead.
  if (workareas.size() >= 4 * (desktop + 1)) {
    const unsigned long* area = workareas.data() + 4 * desktop;
    workarea = DesktopRect{static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                           static_cast<int>(area[3])};
  } else if (workareas.size() >= 4) {
    workarea = DesktopRect{static_cast<int>(workareas[0]), static_cast<int>(workareas[1]),
                           static_cast<int>(workareas[2]), static_cast<int>(workareas[3])};
  }

  std::vector<ScreenInfo> list;
  for (const DesktopRect& rect : rects) {
    DesktopRect visible = rect;
    if (workarea) {
      const int left = std::max(rect.x, workarea->x);
      const int top = std::max(rect.y, workarea->y);
      const int right = std::min(rect.x + rect.width, workarea->x + workarea->width);
      const int bottom = std::min(rect.y + rect.height, workarea->y + workarea->height);
      // A work area of 0,30 1920x1050 on a 1920x1080 monitor gives top 30 and bottom 1080, so 1050
      // visible rows. A monitor that the work area does not touch stays wholly visible, rather
      // than getting a negative size.
      if (right > left && bottom > top) visible = {left, top, right - left, bottom - top};
    }
    list.push_back({to_points(rect, rects.front()), to_points(visible, rects.front()), 0, 0});
  }
  return list;
}

std::optional<ScreenInfo> X11Screens::main_screen() {
  // Must come before the lock below: screens() takes the same mutex, which is not recursive.
  auto list = screens();
  if (list.empty()) return std::nullopt;
  std::optional<ScreenPoint> centre;
  {
    std::lock_guard lock(mutex_);
    const Window root = DefaultRootWindow(queries_);
    const auto active = cardinal(queries_, root, "_NET_ACTIVE_WINDOW", XA_WINDOW);
    Window unused_root = None;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    Window child = None;
    // XGetGeometry reports x and y relative to the window's parent, often a window manager's
    // frame, so XTranslateCoordinates overwrites them with the position on the root. If the window
    // has gone meanwhile, a call returns 0 and the centre stays unset.
    if (active && *active != None &&
        XGetGeometry(queries_, *active, &unused_root, &x, &y, &width, &height, &border, &depth) != 0 &&
        XTranslateCoordinates(queries_, *active, root, 0, 0, &x, &y, &child) != 0) {
      const auto rects = monitors();
      const DesktopRect& primary = rects.front();
      const double scale = pixels_per_point_.load();
      // An 800x600 window at 100,50 on a 1920x1080 primary at 0,0 with scale 1 has its centre at
      // 500, 1080 - 350 = 730.
      centre =
          ScreenPoint{(x + width / 2.0 - primary.x) / scale, (primary.y + primary.height - (y + height / 2.0)) / scale};
    }
  }
  if (centre) {
    for (const ScreenInfo& screen : list) {
      if (screen.frame.contains(*centre)) return screen;
    }
  }
  // Also the answer when the centre lies on no monitor, as with a window dragged mostly off the
  // desktop.
  return list.front();
}

ScreenPoint X11Screens::mouse_location() {
  std::lock_guard lock(mutex_);
  const auto rects = monitors();
  const DesktopRect& primary = rects.front();
  Window root = None;
  Window child = None;
  int root_x = 0;
  int root_y = 0;
  int x = 0;
  int y = 0;
  unsigned int mask = 0;
  XQueryPointer(queries_, DefaultRootWindow(queries_), &root, &child, &root_x, &root_y, &x, &y, &mask);
  const double scale = pixels_per_point_.load();
  return {(root_x - primary.x) / scale, (primary.y + primary.height - root_y) / scale};
}

// Undoes to_points() for the frame's top-left corner, but stays in scaled pixels. In the example
// there, x 960 and top edge 540 give 960 and 1080 / 2 - 540 = 0.
DesktopPosition X11Screens::desktop_position(const ScreenRect& frame) {
  std::lock_guard lock(mutex_);
  const auto rects = monitors();
  const DesktopRect& primary = rects.front();
  const double scale = pixels_per_point_.load();
  return {static_cast<int>(std::lround(frame.x + primary.x / scale)),
          static_cast<int>(std::lround((primary.y + primary.height) / scale - frame.top()))};
}

bool X11Screens::wait_for_change(std::chrono::milliseconds timeout) {
  const Atom workarea = XInternAtom(events_, "_NET_WORKAREA", False);
  const Atom desktop = XInternAtom(events_, "_NET_CURRENT_DESKTOP", False);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    bool changed = false;
    // Xlib's queue is emptied before polling, because events it has already read no longer make
    // the socket readable and poll would sleep past them. Draining it whole also turns a burst of
    // notices into one return.
    while (XPending(events_) > 0) {
      XEvent event;
      XNextEvent(events_, &event);
      if (event.type == PropertyNotify) {
        changed |= event.xproperty.atom == workarea || event.xproperty.atom == desktop;
      } else if (has_monitors_ && (event.type == randr_event_base_ + RRScreenChangeNotify ||
                                   event.type == randr_event_base_ + RRNotify)) {
        XRRUpdateConfiguration(&event);
        changed = true;
      }
    }
    if (changed) return true;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Checked after the drain, so a zero time-out still reports changes that are already waiting.
    // A remainder under one millisecond is cut to 0 and ends the wait.
    if (left.count() <= 0) return false;
    pollfd descriptor{ConnectionNumber(events_), POLLIN, 0};
    // An interrupted poll goes round again with the time that is left, as does a wake-up by an
    // unrelated property.
    if (::poll(&descriptor, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
  }
}

}  // namespace quorvane::platform::x11
