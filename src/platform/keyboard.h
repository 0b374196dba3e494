#pragma once

namespace quorvane::platform {

// How far one paste keystroke got.
enum class PasteKeystroke {
  Posted,             // every key event was posted
  EventSourceFailed,  // no key event could be made (no connection, no way to post): nothing was posted
  KeyDownFailed,      // a key-down event could not be posted: nothing was posted, or what was is released again
  KeyUpFailed,        // a key-up event could not be posted after every key-down event was
  NoPasteKey,         // the window with the focus pastes the clipboard with no key (a stock xterm): nothing posted
};

// Synthetic keystrokes into the front application. Implementations are safe to call from any thread: the paste
// posts from a thread of its own, never from the main thread.
class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // True when the program may post keystrokes to other applications.
  virtual bool is_process_trusted() = 0;
  // Posts the paste shortcut to the window that has the keyboard focus: Ctrl+V, or the key with which a terminal
  // emulator pastes the clipboard (Ctrl+Shift+V); NoPasteKey, posting nothing, for a window that has none.
  // Modifier keys still held down (those of the shortcut that opened the shelf) are released first and are not
  // pressed again afterwards.
  virtual PasteKeystroke post_paste_keystroke() = 0;
};

}  // namespace quorvane::platform
