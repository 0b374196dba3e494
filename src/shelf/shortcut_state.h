#pragma once

#include <atomic>
#include <string>

#include "persistence/app_settings.h"
#include "platform/keyboard.h"

namespace quorvane::shelf {

// Whether the global shortcut Alt+Shift+V is registered, written at start-up and read by the settings snapshot
// from any thread without a lock; and the desktop the program runs on, which says who else could hand it the
// shortcut (on Wayland the compositor, through a binding the user adds). The desktop is set once, before the
// main loop and the threads that read it start.
struct ShortcutState {
  std::atomic<bool> registered{false};
  std::string desktop_backend = "x11";
  std::string desktop_name;
};

// The live states of the settings snapshot: the shortcut's registration, whether the keyboard may post keys,
// and the desktop.
inline persistence::LiveStates live_states(const ShortcutState& shortcut, platform::Keyboard& keyboard) {
  return {.shortcut_registered = shortcut.registered.load(),
          .accessibility_trusted = keyboard.is_process_trusted(),
          .desktop_backend = shortcut.desktop_backend,
          .desktop_name = shortcut.desktop_name};
}

}  // namespace quorvane::shelf
