#include "platform/x11/window_property.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "x11_fixture.h"

namespace quorvane::platform::testing {
namespace {

using WindowPropertyTest = X11Test;

TEST_F(WindowPropertyTest, ReadsWmClassAndParentAndGivesNothingForAWindowThatIsGone) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const Window root = DefaultRootWindow(display);
  const Window named = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
  XClassHint hint{const_cast<char*>("instance"), const_cast<char*>("Class")};
  XSetClassHint(display, named, &hint);
  const Window inner = XCreateSimpleWindow(display, named, 0, 0, 5, 5, 0, 0, 0);
  const Window gone = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(display, gone);
  XSync(display, False);
  // A gone window answers with a BadWindow error, which must not end the test program.
  const auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });

  const auto names = x11::wm_class(display, named);
  ASSERT_TRUE(names.has_value());
  EXPECT_EQ(names->instance, "instance");
  EXPECT_EQ(names->name, "Class");
  EXPECT_FALSE(x11::wm_class(display, inner).has_value());
  EXPECT_FALSE(x11::wm_class(display, gone).has_value());

  EXPECT_EQ(x11::parent_window(display, inner), named);
  EXPECT_EQ(x11::parent_window(display, named), root);
  EXPECT_EQ(x11::parent_window(display, root), None);
  EXPECT_FALSE(x11::parent_window(display, gone).has_value());

  XSetErrorHandler(previous);
  XCloseDisplay(display);
}

}  // namespace
}  // namespace quorvane::platform::testing
