#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "core/result.h"
#include "platform/keyboard.h"

namespace quorvane::platform::wayland {

class ToplevelList;

// The paste keystroke through the compositor's virtual keyboard (zwp_virtual_keyboard_v1), with the keymap the
// seat's keyboard has (the user's), on a connection of its own. Which window has the focus comes from the
// toplevel list: a terminal emulator gets Ctrl+Shift+V. Safe to call from any thread.
class WaylandKeyboard final : public Keyboard {
 public:
  // A keyboard that is trusted when the compositor offers a virtual keyboard; `toplevels` may be nullptr (then
  // every window gets Ctrl+V).
  static std::unique_ptr<WaylandKeyboard> open(const std::string& display_name,
                                               std::shared_ptr<ToplevelList> toplevels);
  ~WaylandKeyboard() override;

  bool is_process_trusted() override;
  PasteKeystroke post_paste_keystroke() override;

  struct Connection;

 private:
  WaylandKeyboard(std::unique_ptr<Connection> connection, std::shared_ptr<ToplevelList> toplevels);

  std::mutex mutex_;
  std::unique_ptr<Connection> connection_;
  std::shared_ptr<ToplevelList> toplevels_;
};

}  // namespace quorvane::platform::wayland
