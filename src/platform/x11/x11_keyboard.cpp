/*
 * Fakes a paste shortcut through XTEST. post_paste_keystroke picks the chord for the focused
 * window, resolves its keycodes, releases modifiers that are down, then presses the chord in order
 * and releases it in reverse. Requests are asynchronous, so pressing and releasing are judged by
 * the immediate return values and, after XSync, by growth in error_count. mutex_ keeps two paste
 * calls from mixing their keys.
 */
#include "platform/x11/x11_keyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <vector>

#include "platform/shared/terminal_emulator.h"
#include "platform/x11/window_property.h"
#include "platform/x11/x11_errors.h"

namespace quorvane::platform::x11 {
using namespace shared;
namespace {

// The server packs one bit per keycode: code 37 is bit 5 of byte 4.
bool key_is_down(const char (&keys)[32], KeyCode code) { return (keys[code / 8] >> (code % 8)) & 1; }

// Releases every modifier key that is down now, so that the paste chord is not read as, say, Alt+Shift+Ctrl+V.
void release_held_modifiers(Display* display) {
  char keys[32] = {};
  XQueryKeymap(display, keys);
  XModifierKeymap* map = XGetModifierMapping(display);
  if (map == nullptr) return;
  std::vector<KeyCode> released;
  for (int i = 0; i < 8 * map->max_keypermod; ++i) {
    const KeyCode code = map->modifiermap[i];
    if (code == 0 || !key_is_down(keys, code)) continue;
    // One keycode can be listed under several modifiers; it is released once.
    if (std::find(released.begin(), released.end(), code) != released.end()) continue;
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    released.push_back(code);
  }
  XFreeModifiermap(map);
}

// The chord for the window with the input focus, by its WM_CLASS or that of its nearest ancestor that has one.
PasteChord focused_window_chord(Display* display) {
  Window window = None;
  int revert = 0;
  XGetInputFocus(display, &window, &revert);
  const Window root = DefaultRootWindow(display);
  // None and PointerRoot are focus modes rather than windows, and the root window ends the climb;
  // all three give Ctrl+V.
  while (window != None && window != PointerRoot && window != root) {
    if (const auto names = wm_class(display, window)) return paste_chord_for(names->instance, names->name);
    const auto parent = parent_window(display, window);
    if (!parent) return PasteChord::ControlV;
    window = *parent;
  }
  return PasteChord::ControlV;
}

}  // namespace

Result<std::unique_ptr<X11Keyboard>> X11Keyboard::open(const std::string& display_name) {
  auto display = open_display(display_name);
  if (!display) return fail(std::move(display.error()));
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  const bool has_xtest = XTestQueryExtension(display->get(), &event_base, &error_base, &major, &minor) != 0;
  return std::unique_ptr<X11Keyboard>(new X11Keyboard(std::move(*display), has_xtest));
}

X11Keyboard::X11Keyboard(DisplayPtr display, bool has_xtest) : display_(std::move(display)), has_xtest_(has_xtest) {}

// XTEST support, found once in open, is what decides whether keys can be faked.
bool X11Keyboard::is_process_trusted() { return has_xtest_; }

PasteKeystroke X11Keyboard::post_paste_keystroke() {
  if (!has_xtest_) return PasteKeystroke::EventSourceFailed;
  std::lock_guard lock(mutex_);
  install_error_handler();
  Display* display = display_.get();

  const PasteChord keys = focused_window_chord(display);
  if (keys == PasteChord::NoKey) return PasteKeystroke::NoPasteKey;
  std::vector<KeyCode> chord;
  for (KeySym symbol : {XK_Control_L, XK_Shift_L, XK_v}) {
    if (symbol == XK_Shift_L && keys != PasteChord::ControlShiftV) continue;
    const KeyCode code = XKeysymToKeycode(display, symbol);
    // Checked before a key is faked, so a keyboard that lacks one of them is left as it was.
    if (code == 0) return PasteKeystroke::KeyDownFailed;
    chord.push_back(code);
  }

  // Read after the focus lookup, so errors from a window that vanished during it are not blamed on
  // the keys.
  const std::uint64_t errors_before = error_count(display);
  release_held_modifiers(display);
  std::size_t pressed = 0;
  for (; pressed < chord.size(); ++pressed) {
    if (XTestFakeKeyEvent(display, chord[pressed], True, CurrentTime) == 0) break;
  }
  if (pressed < chord.size()) {
    // Nothing may stay held down: release what was pressed before the failure.
    while (pressed > 0) XTestFakeKeyEvent(display, chord[--pressed], False, CurrentTime);
    XSync(display, False);
    return PasteKeystroke::KeyDownFailed;
  }
  XSync(display, False);
  if (error_count(display) != errors_before) return PasteKeystroke::KeyDownFailed;

  bool released = true;
  // Ctrl, Shift, V go up as V, Shift, Ctrl, so the modifiers are still down when V is released.
  for (auto it = chord.rbegin(); it != chord.rend(); ++it) {
    // The call stands first in the &&, so the remaining keys are still released after one fails.
    released = XTestFakeKeyEvent(display, *it, False, CurrentTime) != 0 && released;
  }
  XSync(display, False);
  if (!released || error_count(display) != errors_before) return PasteKeystroke::KeyUpFailed;
  return PasteKeystroke::Posted;
}

}  // namespace quorvane::platform::x11
