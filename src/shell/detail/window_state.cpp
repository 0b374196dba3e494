/*
 * Runs work on a window from whichever thread calls, directly when that is the main thread and
 * otherwise by handing it over, and reports a window or runtime that is gone as an error.
 */
#include "shell/detail/window_state.h"

#include "shell/detail/gtk_runtime.h"

namespace quorvane::shell::detail {

std::string window_closed_text(const std::string& label) { return "window `" + label + "` is closed"; }

std::expected<void, std::string> with_live_window(const std::shared_ptr<WindowState>& state,
                                                  const std::function<void(WindowState&)>& fn) {
  auto runtime = state->runtime.lock();
  if (!runtime) return std::unexpected(window_closed_text(state->label));
  bool alive = false;
  auto run = [&] {
    // Tested on the main thread just before `fn`, because the window may be destroyed while a call
    // from another thread waits its turn.
    if (state->window == nullptr) return;
    alive = true;
    fn(*state);
  };
  if (runtime->on_main_thread()) {
    run();
  } else {
    auto done = runtime->handle().run_on_main_sync(run);
    if (!done) return std::unexpected(done.error());
  }
  if (!alive) return std::unexpected(window_closed_text(state->label));
  return {};
}

}  // namespace quorvane::shell::detail
