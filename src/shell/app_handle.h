#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/app_context.h"
#include "shell/detail/plugin.h"
#include "shell/events.h"
#include "shell/managed_state.h"
#include "shell/window.h"

namespace quorvane::shell {

namespace detail {
class Runtime;
}

// $XDG_DATA_HOME (or ~/.local/share) joined with `identifier`. Fails without HOME and XDG_DATA_HOME.
std::expected<std::filesystem::path, std::string> app_data_dir_for(std::string_view identifier);

// The running application as the program sees it. Cheap to copy; every member may be called from any thread
// unless it says otherwise.
class AppHandle {
 public:
  explicit AppHandle(std::shared_ptr<detail::Runtime> runtime) : runtime_(std::move(runtime)) {}
  // An application with no windows whose main thread is the calling thread: main-thread work asked for on that
  // thread runs at once, as command tests need. Tasks posted from elsewhere run when the default GLib context
  // is iterated.
  static AppHandle windowless();

  // The registry of managed state (register at run time with state().manage<T>(...)).
  ManagedState& state() const;
  template <class T>
  std::shared_ptr<T> try_state() const {
    return state().try_get<T>();
  }

  const AppContext& context() const;

  // Sends `event` with `payload` to every web view (as data: the page's listeners receive the parsed JSON) and
  // to every native listener (called on the emitting thread). Fails only once the application has ended (a handle
  // of no application counts as ended).
  std::expected<void, std::string> emit(std::string_view event, const nlohmann::json& payload) const;
  // The same, with the payload's keys reaching the pages in the order they were inserted.
  std::expected<void, std::string> emit_ordered(std::string_view event, const nlohmann::ordered_json& payload) const;
  ListenerId listen(std::string event, EventListener listener) const;
  void unlisten(ListenerId id) const;

  // Runs `task` on the main thread soon (high idle priority). Dropped silently once the loop has ended.
  void post_to_main(std::function<void()> task) const;
  // Runs `task` on the main thread and waits for it; runs it at once when called on the main thread. Fails when
  // the loop ends before the task could run. The caller must not hold a lock that the main thread waits for.
  std::expected<void, std::string> run_on_main_sync(std::function<void()> task) const;
  bool is_main_thread() const;

  // None as well for a handle without a running application (as command tests make).
  std::optional<Window> get_window(std::string_view label) const;
  std::vector<Window> windows() const;
  // Builds a window with its web view at run time (on the main thread; from another thread it waits for the
  // main thread). Fails when the label is taken or the window cannot be made.
  std::expected<Window, std::string> build_window(const WindowConfig& config) const;

  // $XDG_DATA_HOME (or ~/.local/share) joined with the bundle identifier. Fails without HOME and XDG_DATA_HOME.
  std::expected<std::filesystem::path, std::string> app_data_dir() const;

  // Files that the `asset` scheme refuses (403) under any of their names, compared by device and inode before
  // anything is opened. Main thread only.
  void refuse_asset_files(std::vector<std::filesystem::path> files) const;

  // Adds a plug-in while running (its initialize runs now, on the main thread); its error is returned.
  std::expected<void, std::string> plugin(Plugin plugin) const;

  // Sets the application icon from PNG bytes: the window manager is offered it beside the context's default
  // window icon for every window that sets no icon of its own. Main thread only: elsewhere, or when the bytes
  // do not decode, nothing changes and it returns false.
  bool set_application_icon(std::span<const std::uint8_t> png) const;

  // Ends the event loop with `code` (App::run returns it). Exit and ExitRequested are reported first.
  void exit(int code) const;

  const std::shared_ptr<detail::Runtime>& runtime() const { return runtime_; }

 private:
  std::expected<void, std::string> emit_serialized(std::string_view event, std::string payload_json,
                                                   const nlohmann::json& payload) const;
  std::shared_ptr<detail::Runtime> runtime_;
};

}  // namespace quorvane::shell
