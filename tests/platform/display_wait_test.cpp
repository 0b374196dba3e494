#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "platform/x11/display_wait.h"
#include "platform/x11/x11_display.h"
#include "x11_fixture.h"

namespace quorvane::platform::testing {
namespace {

using x11::DisplayWait;
using Clock = std::chrono::steady_clock;

class DisplayWaitTest : public X11Test {
 protected:
  void SetUp() override {
    X11Test::SetUp();
    if (IsSkipped()) return;
    auto opened = x11::open_display({});
    ASSERT_TRUE(opened.has_value()) << opened.error().display();
    display_ = std::move(*opened);
    window_ = XCreateSimpleWindow(display_.get(), DefaultRootWindow(display_.get()), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display_.get(), window_, PropertyChangeMask);
    XSync(display_.get(), False);
  }

  // Changes a property of the window, so that the server sends a PropertyNotify event.
  void touch_property(Display* display) {
    const unsigned char byte = 1;
    XChangeProperty(display, window_, XInternAtom(display, "DISPLAY_WAIT_TEST", False), XA_INTEGER, 8, PropModeReplace,
                    &byte, 1);
  }

  // Waits at most `limit`. A wait that polled only the socket would miss events that Xlib holds already.
  DisplayWait wait(int wake_fd, Clock::duration limit = std::chrono::seconds(2)) {
    return x11::wait_for_display(display_.get(), wake_fd, Clock::now() + limit);
  }

  x11::DisplayPtr display_;
  Window window_ = None;
};

TEST_F(DisplayWaitTest, EventsAlreadyReadByXlibEndTheWait) {
  // XSync waits for the server's answer and reads the PropertyNotify that came before it into Xlib's queue: the
  // socket has nothing left, yet there is an event to handle.
  touch_property(display_.get());
  XSync(display_.get(), False);
  ASSERT_EQ(XEventsQueued(display_.get(), QueuedAlready), 1);
  EXPECT_EQ(wait(-1), DisplayWait::Events);
}

TEST_F(DisplayWaitTest, EventsFromTheServerWakeAndTimeOutsEnd) {
  EXPECT_EQ(wait(-1, std::chrono::milliseconds(100)), DisplayWait::TimedOut);

  // Another client's change reaches this connection as an event through the socket.
  auto other = x11::open_display({});
  ASSERT_TRUE(other.has_value());
  touch_property(other->get());
  XSync(other->get(), False);
  EXPECT_EQ(wait(-1), DisplayWait::Events);
}

TEST_F(DisplayWaitTest, WakeDescriptorEndsTheWait) {
  const int fd = eventfd(1, EFD_CLOEXEC | EFD_NONBLOCK);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(wait(fd), DisplayWait::Woken);
  close(fd);
}

}  // namespace
}  // namespace quorvane::platform::testing
