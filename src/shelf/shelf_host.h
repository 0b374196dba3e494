#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/result.h"
#include "persistence/app_settings.h"
#include "platform/screens.h"
#include "platform/workspace.h"

namespace quorvane::shelf {

// A rectangle in window coordinates, from the window's top-left corner.
struct WindowRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const WindowRect&) const = default;
};

// How the shelf window is put on the desktop: its frame in global screen points, and the outline of the panel
// that the page draws in it as rectangles, outside which nothing may paint where no compositing manager blends
// the transparent parts.
struct ShelfFrame {
  platform::ScreenRect frame;
  std::vector<WindowRect> panel;
};

// What the shelf asks of the window shell and the desktop. The program's host works on the shell's window `main`
// (shell_shelf_host.h); tests give a recording one. Window operations may be called from any thread and fail with
// an internal error carrying
// the shell's text; the shelf ignores those failures.
class ShelfHost {
 public:
  virtual ~ShelfHost() = default;

  virtual bool has_shelf_window() = 0;
  virtual Result<bool> shelf_visible() = 0;
  // Whether the window labelled `label` exists and has the keyboard focus.
  virtual Result<bool> window_focused(std::string_view label) = 0;
  virtual Result<void> show_shelf() = 0;
  // Raises the shelf and gives it the keyboard focus.
  virtual Result<void> focus_shelf() = 0;
  virtual Result<void> hide_shelf() = 0;
  // Has the shelf's web view drop the picture it keeps, now and again after `duration`, so that what the page
  // turns transparent (the panel folding away) leaves no trace for the next opening to start from.
  virtual void repaint_shelf_from_nothing(std::chrono::milliseconds duration) = 0;
  virtual Result<void> set_shelf_shadow(bool shadow) = 0;
  // Makes the window and, once that succeeded, its web view fully transparent.
  virtual Result<void> clear_shelf_background() = 0;
  // Floats the shelf above other windows on every desktop, outside task lists, pagers and window cycling,
  // without decorations, and gives it `frame`. False when there is no window to frame. Main thread only.
  virtual bool frame_shelf(const ShelfFrame& frame) = 0;

  virtual bool on_main_thread() = 0;
  // Runs `task` on the main thread soon; dropped once the event loop has ended.
  virtual void post_to_main(std::function<void()> task) = 0;
  // Runs `task` after `delay` on a new detached thread; the process stops with "failed to spawn thread" when
  // none can be started.
  virtual void run_after(std::chrono::milliseconds delay, std::function<void()> task) = 0;
  // Sleeps the calling thread.
  virtual void sleep_for(std::chrono::milliseconds duration) = 0;

  // Sends an event to every web view and native listener; failures are dropped.
  virtual void emit(std::string_view event, const nlohmann::ordered_json& payload) = 0;
  virtual Result<persistence::AppSettings> load_settings() = 0;
  // The desktop services; nullptr when the program runs without them.
  virtual platform::Screens* screens() = 0;
  virtual platform::Workspace* workspace() = 0;
};

}  // namespace quorvane::shelf
