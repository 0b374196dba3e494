#pragma once

namespace quorvane::platform {

// Synthetic keystrokes into the front application.
class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // True when the program may post keystrokes to other applications.
  virtual bool is_process_trusted() = 0;
};

}  // namespace quorvane::platform
