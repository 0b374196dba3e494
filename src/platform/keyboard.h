#pragma once

namespace quorvane::platform {

// How far one paste keystroke got.
enum class PasteKeystroke {
  Posted,             // every key event was posted
  EventSourceFailed,  // no key event could be made (no connection, no way to post): nothing was posted
  KeyDownFailed,      // a key-down event could not be posted: nothing was posted, or what was is released again
  KeyUpFailed,        // a key-up event could not be posted after every key-down event was
};

// Synthetic keystrokes into the front application.
class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // True when the program may post keystrokes to other applications.
  virtual bool is_process_trusted() = 0;
  // Posts the paste shortcut to the window that has the keyboard focus: Ctrl+V, or Ctrl+Shift+V when that window
  // belongs to a terminal emulator. Modifier keys still held down (those of the shortcut that opened the shelf)
  // are released first and are not pressed again afterwards.
  virtual PasteKeystroke post_paste_keystroke() = 0;
};

}  // namespace quorvane::platform
