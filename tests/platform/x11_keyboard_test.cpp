#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/shared/terminal_emulator.h"
#include "platform/x11/x11_keyboard.h"
#include "x11_fixture.h"

// Xlib last: its macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace quorvane::platform::testing {
namespace {

using x11::X11Keyboard;

struct Press {
  KeySym symbol;
  unsigned int state;
};

// A focused window that records the key presses it receives, on a connection of its own. With `focus_inside`
// the focus goes to a child window without a WM_CLASS, as in terminals that focus their text area.
class KeyWindow {
 public:
  KeyWindow(const char* instance, const char* wm_class, bool focus_inside = false) {
    display_ = XOpenDisplay(nullptr);
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 200, 100, 0, 0, 0);
    XClassHint hint{const_cast<char*>(instance), const_cast<char*>(wm_class)};
    XSetClassHint(display_, window_, &hint);
    XSelectInput(display_, window_, KeyPressMask | StructureNotifyMask);
    Window focused = window_;
    if (focus_inside) {
      focused = XCreateSimpleWindow(display_, window_, 10, 10, 100, 50, 0, 0, 0);
      XSelectInput(display_, focused, KeyPressMask);
      XMapWindow(display_, focused);
    }
    XMapWindow(display_, window_);
    for (XEvent event;;) {
      XNextEvent(display_, &event);
      if (event.type == MapNotify) break;
    }
    XSetInputFocus(display_, focused, RevertToParent, CurrentTime);
    XSync(display_, False);
  }
  ~KeyWindow() {
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }

  // The presses that arrived within `wait`.
  std::vector<Press> presses(std::chrono::milliseconds wait = std::chrono::milliseconds(300)) {
    std::vector<Press> seen;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < deadline) {
      while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == KeyPress) seen.push_back({XLookupKeysym(&event.xkey, 0), event.xkey.state});
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return seen;
  }

  // Holds a key down as a user's finger would.
  void hold(KeySym symbol) {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, symbol), True, CurrentTime);
    XSync(display_, False);
  }

  bool any_key_down() {
    char keys[32] = {};
    XQueryKeymap(display_, keys);
    for (char byte : keys) {
      if (byte != 0) return true;
    }
    return false;
  }

 private:
  Display* display_;
  Window window_;
};

using KeyboardTest = X11Test;

TEST_F(KeyboardTest, PostsCtrlVWithHeldModifiersReleasedAndCtrlShiftVIntoTerminals) {
  auto keyboard = X11Keyboard::open();
  ASSERT_TRUE(keyboard.has_value());
  struct Case {
    const char* instance;
    const char* wm_class;
    std::vector<KeySym> held;
    unsigned int v_state;  // 0: no key is posted
    bool focus_inside = false;
  };
  const Case cases[] = {
      {"gedit", "Gedit", {}, ControlMask},
      {"gedit", "Gedit", {XK_Alt_L, XK_Shift_L}, ControlMask},
      {"xfce4-terminal", "Xfce4-terminal", {}, ControlMask | ShiftMask},
      {"kitty", "kitty", {XK_Alt_L}, ControlMask | ShiftMask},
      // Stock xterm would type a literal ^V for Ctrl+Shift+V.
      {"xterm", "XTerm", {}, 0},
      // The window with the focus has no WM_CLASS: its nearest ancestor's decides.
      {"xfce4-terminal", "Xfce4-terminal", {}, ControlMask | ShiftMask, true},
      {"gedit", "Gedit", {}, ControlMask, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.wm_class) + " holding " + std::to_string(c.held.size()) +
                 (c.focus_inside ? " focused inside" : ""));
    KeyWindow window(c.instance, c.wm_class, c.focus_inside);
    for (KeySym symbol : c.held) window.hold(symbol);
    (void)window.presses(std::chrono::milliseconds(50));
    if (c.v_state == 0) {
      EXPECT_EQ((*keyboard)->post_paste_keystroke(), PasteKeystroke::NoPasteKey);
      EXPECT_TRUE(window.presses().empty());
      continue;
    }
    EXPECT_EQ((*keyboard)->post_paste_keystroke(), PasteKeystroke::Posted);
    const auto presses = window.presses();
    ASSERT_FALSE(presses.empty());
    EXPECT_EQ(presses.back().symbol, XK_v);
    EXPECT_EQ(presses.back().state, c.v_state);
    EXPECT_FALSE(window.any_key_down()) << "a key stays held after the paste";
  }
}

TEST(TerminalEmulator, TerminalsPasteWithCtrlShiftVAndXtermWithNoKey) {
  using shared::PasteChord;
  struct Case {
    const char* instance;
    const char* wm_class;
    PasteChord chord;
  };
  const Case cases[] = {
      {"gnome-terminal-server", "Gnome-terminal", PasteChord::ControlShiftV},
      {"konsole", "konsole", PasteChord::ControlShiftV},
      {"xfce4-terminal", "Xfce4-terminal", PasteChord::ControlShiftV},
      {"Alacritty", "Alacritty", PasteChord::ControlShiftV},
      {"org.wezfurlong.wezterm", "org.wezfurlong.wezterm", PasteChord::ControlShiftV},
      {"urxvt", "URxvt", PasteChord::ControlShiftV},
      {"foot", "foot", PasteChord::ControlShiftV},
      {"", "Tilix", PasteChord::ControlShiftV},
      {"xterm", "XTerm", PasteChord::NoKey},
      {"", "UXTerm", PasteChord::NoKey},
      {"gedit", "Gedit", PasteChord::ControlV},
      {"terminal-notes", "Notes", PasteChord::ControlV},
      {"", "", PasteChord::ControlV},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.instance) + "/" + c.wm_class);
    EXPECT_EQ(shared::paste_chord_for(c.instance, c.wm_class), c.chord);
  }
}

}  // namespace
}  // namespace quorvane::platform::testing
