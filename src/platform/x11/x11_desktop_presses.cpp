/*
 * Watches raw button presses on a separate X connection and calls the handler for those that no
 * window took. open selects the events and starts serve on its own thread, which from then on
 * makes the Xlib calls; other threads touch only handler_ and stopping_, under mutex_, and the
 * wake descriptor. serve drains the queue, then asks the server what lies under the pointer. The
 * destructor sets stopping_, wakes the thread and joins it before the connection closes.
 */
#include "platform/x11/x11_desktop_presses.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/x11/display_wait.h"
#include "platform/x11/x11_memory.h"

namespace quorvane::platform::x11 {

namespace {

// Raw events go to every client that selects them (from XInput 2.1 on, also while another client grabs the
// pointer). 0 when the server lacks them.
int select_raw_presses(Display* display) {
  int opcode = 0;
  int event = 0;
  int error = 0;
  if (XQueryExtension(display, "XInputExtension", &opcode, &event, &error) == 0) return 0;
  int major = 2;
  int minor = 2;
  // Success alone is not enough: major and minor now hold the version the server offers, so 2.1 is
  // turned down and 2.2 passes.
  if (XIQueryVersion(display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 2)) return 0;
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawButtonPress);
  XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof(bits)), bits};
  XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
  XFlush(display);
  return opcode;
}

}  // namespace

Result<std::unique_ptr<X11DesktopPresses>> X11DesktopPresses::open(const std::string& display_name) {
  auto display = open_display(display_name);
  if (!display) return fail(std::move(display.error()));
  const int wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_fd < 0) return fail(AppError::internal("cannot create the desktop presses' wake-up descriptor"));
  const int opcode = select_raw_presses(display->get());
  std::unique_ptr<X11DesktopPresses> presses(new X11DesktopPresses(std::move(*display), wake_fd, opcode));
  // Without the extension no thread starts, yet the object still accepts a handler. The thread
  // starts last, once the members it reads are set.
  if (opcode != 0) presses->thread_ = std::thread([raw = presses.get()] { raw->serve(); });
  return presses;
}

X11DesktopPresses::X11DesktopPresses(DisplayPtr display, int wake_fd, int xi_opcode)
    : connection_(std::move(display)),
      display_(connection_.get()),
      wake_fd_(wake_fd),
      xi_opcode_(xi_opcode),
      wm_state_(XInternAtom(display_, "WM_STATE", False)) {}

// Must not run from inside the handler: that runs on the service thread, which cannot join itself.
X11DesktopPresses::~X11DesktopPresses() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  const std::uint64_t one = 1;
  (void)::write(wake_fd_, &one, sizeof one);
  if (thread_.joinable()) thread_.join();
  ::close(wake_fd_);
}

void X11DesktopPresses::on_desktop_press(std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

bool X11DesktopPresses::is_client(::Window window) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  XMemory<unsigned char> data;
  // Length 0 asks for no data: the type alone tells whether the property exists.
  const int status = XGetWindowProperty(display_, window, wm_state_, 0, 0, False, AnyPropertyType, &type, &format,
                                        &items, &after, data.out());
  return status == Success && type != None;
}

// The first client window inside `frame`, searched two levels deep as window managers nest them; None if none.
::Window X11DesktopPresses::client_in(::Window frame, int depth) {
  ::Window unused = None;
  XMemory<::Window> children;
  unsigned int count = 0;
  if (XQueryTree(display_, frame, &unused, &unused, children.out(), &count) == 0) return None;
  ::Window found = None;
  for (unsigned int i = 0; i < count && found == None; ++i) {
    if (is_client(children.get()[i])) {
      found = children.get()[i];
    } else if (depth > 0) {
      found = client_in(children.get()[i], depth - 1);
    }
  }
  return found;
}

// Asks for the pointer's place now, since a raw event names no window. A failed pointer or
// geometry query counts as a press that some window took, so the handler is not called on a guess.
bool X11DesktopPresses::press_reaches_no_window() {
  const ::Window root = DefaultRootWindow(display_);
  ::Window unused = None;
  int root_x = 0;
  int root_y = 0;
  int x = 0;
  int y = 0;
  unsigned int mask = 0;
  // Down the windows under the pointer, as the server finds them (input regions respected).
  ::Window top = None;
  if (XQueryPointer(display_, root, &unused, &top, &root_x, &root_y, &x, &y, &mask) == 0) return false;
  if (top == None) return true;
  for (::Window window = top; window != None;) {
    if (is_client(window)) return false;
    ::Window child = None;
    if (XQueryPointer(display_, window, &unused, &child, &root_x, &root_y, &x, &y, &mask) == 0) return false;
    window = child;
  }
  // The press reached a window manager's frame, not the window it frames. Inside that window's rectangle, the
  // press passed through its input region; elsewhere it is on the frame's own decorations.
  const ::Window client = client_in(top, 1);
  XWindowAttributes attributes{};
  if (client == None || XGetWindowAttributes(display_, client, &attributes) == 0) return false;
  int client_x = 0;
  int client_y = 0;
  // Attributes give a position relative to the parent, so the client's origin is translated to
  // root coordinates before it is compared with root_x and root_y.
  if (XTranslateCoordinates(display_, client, root, 0, 0, &client_x, &client_y, &unused) == 0) return false;
  // The right and bottom edges lie outside: a client at x = 100 that is 200 wide covers 100 to
  // 299.
  return root_x >= client_x && root_x < client_x + attributes.width && root_y >= client_y &&
         root_y < client_y + attributes.height;
}

void X11DesktopPresses::serve() {
  for (;;) {
    if (wait_for_display(display_, wake_fd_, std::nullopt) == DisplayWait::Woken) {
      std::uint64_t count = 0;
      (void)::read(wake_fd_, &count, sizeof count);
    }
    std::function<void()> handler;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      // Copied so that the handler runs without the lock and may itself call on_desktop_press.
      handler = handler_;
    }
    int presses = 0;
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      XGenericEventCookie& cookie = event.xcookie;
      // XGetEventData comes last because it allocates: events turned away before it, or for which
      // it fails, have nothing to free.
      if (cookie.type != GenericEvent || cookie.extension != xi_opcode_ || XGetEventData(display_, &cookie) == 0) {
        continue;
      }
      // Buttons 4 to 7 are the wheel's steps, not presses.
      if (cookie.evtype == XI_RawButtonPress) {
        const int button = static_cast<const XIRawEvent*>(cookie.data)->detail;
        if (button >= 1 && button <= 3) ++presses;
      }
      XFreeEventData(display_, &cookie);
    }
    // Several presses drained in one round give one pointer query and at most one call.
    if (presses > 0 && handler && press_reaches_no_window()) handler();
  }
}

}  // namespace quorvane::platform::x11
