#pragma once

// Internal to the shell: the running application's state behind AppHandle and Window. Includes GTK.

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/app_context.h"
#include "shell/builder.h"
#include "shell/detail/asset_scope.h"
#include "shell/detail/command_dispatch.h"
#include "shell/detail/gobject_ref.h"
#include "shell/detail/plugin.h"
#include "shell/detail/window_state.h"
#include "shell/events.h"
#include "shell/invoke.h"
#include "shell/managed_state.h"

namespace quorvane::shell::detail {

class Runtime : public std::enable_shared_from_this<Runtime> {
 public:
  Runtime() = default;
  // Disconnects the signal handlers it gave its windows and web views, which may outlive it.
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  ManagedState state;
  AppContext context;
  std::vector<Plugin> plugins;
  SetupHook setup_before_display;
  SetupHook setup;
  WindowEventHook window_event_hook;
  CommandHandler command_handler;
  RunEventHook run_event_hook;

  std::thread::id main_thread;
  std::atomic<bool> ended{false};
  std::optional<AssetScope> asset_scope;
  // Files the asset scheme never opens, whatever the scope says (main thread only).
  std::vector<std::filesystem::path> refused_asset_files;
  GObjectRef<WebKitWebContext> web_context;
  int exit_code = 0;

  // Guards `windows` (windows by label), which any thread reads; a window's state itself is main-thread only.
  mutable std::mutex windows_mutex;
  std::map<std::string, std::shared_ptr<WindowState>, std::less<>> windows;

  // Guards `listeners` and `next_listener`; released before a listener is called.
  mutable std::mutex listeners_mutex;
  std::map<ListenerId, std::pair<std::string, EventListener>> listeners;
  ListenerId next_listener = 1;

  // Main thread only.
  bool dispatching = false;
  std::deque<PendingInvoke> invoke_queue;

  bool on_main_thread() const { return std::this_thread::get_id() == main_thread; }
  // Runs `task` on the main thread soon (high idle priority); dropped once the loop has ended. Any thread.
  void post(std::function<void()> task);
  AppHandle handle() { return AppHandle(shared_from_this()); }

  // Main thread.
  // Hands `event` to the window-event hook; a hook that throws is reported on standard error.
  void report_window_event(WindowEvent& event);
  // Reports ExitRequested and, unless the hook prevents it, ends the loop with `code` (0 when none).
  void request_exit(std::optional<int> code);
};

}  // namespace quorvane::shell::detail
