#pragma once

// Internal to the shell: what a Window handle refers to. Includes GTK.

#include <expected>
#include <functional>
#include <memory>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/detail/gobject_ref.h"
#include "shell/detail/pending_reply.h"

namespace quorvane::shell::detail {

class Runtime;

// One window and its web view. Main thread only, except `label` and `runtime`.
struct WindowState {
  std::string label;
  std::weak_ptr<Runtime> runtime;
  GtkWindow* window = nullptr;  // nullptr once destroyed
  WebKitWebView* web_view = nullptr;
  GObjectRef<GtkCssProvider> background;  // made on the first background colour
  PendingReplies replies;                 // what the page's messages wait for
  bool shadow = false;
};

// Runs `fn(window)` on the main thread for a live window; fails when the window has closed or the loop ended.
std::expected<void, std::string> with_live_window(const std::shared_ptr<WindowState>& state,
                                                  const std::function<void(WindowState&)>& fn);

// "window `<label>` is closed"
std::string window_closed_text(const std::string& label);

}  // namespace quorvane::shell::detail
