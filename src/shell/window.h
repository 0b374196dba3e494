#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <string>

namespace quorvane::shell {

namespace detail {
struct WindowState;
}

// Colour with 8-bit channels; alpha 0 is fully transparent.
struct Rgba {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;
};

struct Position {
  int x = 0;
  int y = 0;
};

struct Size {
  int width = 0;
  int height = 0;
};

using WindowResult = std::expected<void, std::string>;

// A shell window found by its label; cheap to copy. Every operation may be called from any thread: off the main
// thread it runs on the main thread and waits for it (so never call one while holding a lock that the main thread
// may be waiting for). An operation on a window that has been destroyed fails with "window `<label>` is closed".
// Positions and sizes are logical pixels.
class Window {
 public:
  explicit Window(std::shared_ptr<detail::WindowState> state) : state_(std::move(state)) {}

  const std::string& label() const;

  std::expected<bool, std::string> is_visible() const;
  WindowResult show() const;
  WindowResult hide() const;
  // Raises the window and asks the window manager for the input focus.
  WindowResult set_focus() const;
  WindowResult set_always_on_top(bool on_top) const;
  WindowResult minimize() const;
  WindowResult unminimize() const;
  // Asks the window to close; the window-event hook sees CloseRequested and may prevent it.
  WindowResult close() const;
  // Window shadows belong to the window manager on X11: accepted and remembered, nothing else changes.
  WindowResult set_shadow(bool shadow) const;
  // Background of the window and of its web view.
  WindowResult set_background_color(Rgba color) const;
  WindowResult set_size(Size size) const;
  WindowResult set_position(Position position) const;
  std::expected<Position, std::string> outer_position() const;
  std::expected<int, std::string> scale_factor() const;

  // The native objects, for the platform layer, on the main thread only: a GtkWindow* and a WebKitWebView*.
  // nullptr once the window is destroyed.
  void* native_window() const;
  void* native_web_view() const;

  const std::shared_ptr<detail::WindowState>& state() const { return state_; }

 private:
  std::shared_ptr<detail::WindowState> state_;
};

}  // namespace quorvane::shell
