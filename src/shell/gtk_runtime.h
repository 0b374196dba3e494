#pragma once

// Internal to the shell: the running application's state behind AppHandle and Window. Includes GTK.

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/app_context.h"
#include "shell/asset_scope.h"
#include "shell/builder.h"
#include "shell/events.h"
#include "shell/invoke.h"
#include "shell/managed_state.h"
#include "shell/plugin.h"

namespace quorvane::shell {

namespace detail {

class Runtime;

// One window and its web view. Main thread only, except `label` and `runtime`.
struct WindowState {
  std::string label;
  std::weak_ptr<Runtime> runtime;
  GtkWindow* window = nullptr;  // nullptr once destroyed
  WebKitWebView* web_view = nullptr;
  GtkCssProvider* background = nullptr;
  bool shadow = false;
};

// A page request waiting for the handler (requests are handed over one at a time).
struct PendingInvoke {
  std::string command;
  InvokePayload payload;
  std::string label;
  std::shared_ptr<Responder::Channel> channel;
};

class Runtime : public std::enable_shared_from_this<Runtime> {
 public:
  ManagedState state;
  AppContext context;
  std::vector<Plugin> plugins;
  SetupHook setup;
  WindowEventHook window_event_hook;
  CommandHandler command_handler;
  RunEventHook run_event_hook;

  std::thread::id main_thread;
  std::atomic<bool> ended{false};
  std::optional<AssetScope> asset_scope;
  WebKitWebContext* web_context = nullptr;
  int exit_code = 0;

  // Windows by label; the map is read from any thread.
  mutable std::mutex windows_mutex;
  std::map<std::string, std::shared_ptr<WindowState>, std::less<>> windows;

  mutable std::mutex listeners_mutex;
  std::map<ListenerId, std::pair<std::string, EventListener>> listeners;
  ListenerId next_listener = 1;

  // Main thread only.
  bool dispatching = false;
  std::deque<PendingInvoke> invoke_queue;

  bool on_main_thread() const { return std::this_thread::get_id() == main_thread; }
  void post(std::function<void()> task);
  AppHandle handle() { return AppHandle(shared_from_this()); }

  // Main thread.
  std::expected<Window, std::string> create_window(const WindowConfig& config);
  void dispatch_invoke(PendingInvoke request);
  void deliver_event_to_pages(const std::string& event, const std::string& payload_json);
  void report_window_event(const std::shared_ptr<WindowState>& window, WindowEvent& event);
  void request_exit(std::optional<int> code);
  void register_schemes();
};

// Runs `fn(window)` on the main thread for a live window; fails when the window has closed or the loop ended.
std::expected<void, std::string> with_live_window(const std::shared_ptr<WindowState>& state,
                                                  const std::function<void(WindowState&)>& fn);

std::string window_closed_text(const std::string& label);

// A new pixbuf holding a copy of RGBA pixels (rows without padding).
GdkPixbuf* icon_pixbuf(std::span<const std::uint8_t> rgba, int width, int height);

// Window managers read a window's icons from one X property, which a large image does not fit in (512 x 512 is
// 1 MiB): GDK then leaves the window with no icon at all. Icons are therefore offered at 128 x 128 at most.
inline constexpr int kMaxWindowManagerIconSize = 128;
// A new reference to `image`, scaled down to kMaxWindowManagerIconSize when it is larger.
GdkPixbuf* window_manager_icon(GdkPixbuf* image);

// The page's bridge: the script injected at document start, and the message handler.
std::string bridge_script(const std::string& label);
void attach_bridge(Runtime& runtime, const std::shared_ptr<WindowState>& window, WebKitUserContentManager* manager);

}  // namespace detail

}  // namespace quorvane::shell
