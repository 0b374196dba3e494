/*
 * Carries out the shelf's window, event, timing and settings operations on the running shell.
 * Operations on the shelf window share one path: find the window, run the shell call, and turn its
 * string error into an internal AppError. A host holds only handles and no shelf state, so several
 * hosts can serve the same shelf one after another.
 */
#include "shelf/shell_shelf_host.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <type_traits>

#include "shelf/settings_snapshot.h"
#include "shell/repaint_from_nothing.h"
#include "shell/panel_window.h"

namespace quorvane::shelf {

namespace {

const std::string kNoWindow = "main window missing";

// The shell's answer with its error text carried as an internal error.
template <class T>
Result<T> as_result(std::expected<T, std::string> answer) {
  if (!answer) return fail(AppError::internal(std::move(answer.error())));
  // std::expected<void> has no value to move out, so the void case needs its own branch, chosen at
  // compile time.
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(*answer);
  }
}

class ShellShelfHost final : public ShelfHost {
 public:
  ShellShelfHost(shell::AppHandle app, std::optional<shell::Window> window)
      : app_(std::move(app)),
        window_(std::move(window)),
        screens_(app_.try_state<platform::Screens>()),
        workspace_(app_.try_state<platform::Workspace>()) {}

  bool has_shelf_window() override { return shelf_window().has_value(); }

  // A missing window is an error here, not false; callers that treat both alike use
  // value_or(false).
  Result<bool> shelf_visible() override {
    auto window = shelf_window();
    if (!window) return fail(AppError::internal(kNoWindow));
    return as_result(window->is_visible());
  }

  // Looks the label up afresh and ignores the window given at construction, so it also answers for
  // other windows such as `settings`.
  Result<bool> window_focused(std::string_view label) override {
    auto window = app_.get_window(label);
    if (!window) return fail(AppError::internal("no window `" + std::string(label) + "`"));
    return as_result(shell::has_input_focus(*window));
  }

  Result<void> show_shelf() override {
    return on_window([](const shell::Window& w) { return shell::show_panel(w); });
  }
  Result<void> focus_shelf() override {
    return on_window([](const shell::Window& w) { return shell::take_focus_for_user(w); });
  }
  Result<void> hide_shelf() override {
    return on_window([](const shell::Window& w) { return w.hide(); });
  }
  void repaint_shelf_from_nothing(std::chrono::milliseconds duration) override {
    (void)on_window([duration](const shell::Window& w) { return shell::repaint_from_nothing(w, duration); });
  }
  Result<void> set_shelf_shadow(bool shadow) override {
    return on_window([shadow](const shell::Window& w) { return w.set_shadow(shadow); });
  }
  Result<void> clear_shelf_background() override {
    return on_window([](const shell::Window& w) { return w.set_background_color(shell::Rgba{0, 0, 0, 0}); });
  }

  // Gives false only when there is no window. Failures of the single steps are dropped, so the
  // caller still moves the keep-open zone after a partly failed framing.
  bool frame_shelf(const ShelfFrame& frame) override {
    auto window = shelf_window();
    if (!window) return false;
    (void)shell::make_floating_panel(*window);
    // The frame's y is its lower edge in coordinates that grow upward: with a window top of 1080
    // and a height of 680 it is 400. It is therefore no row counted from the top, and without
    // Screens the window gets row 0 and the frame's x cut to a whole number.
    const platform::DesktopPosition position = screens_ ? screens_->desktop_position(frame.frame)
                                                        : platform::DesktopPosition{static_cast<int>(frame.frame.x), 0};
    (void)window->set_size({static_cast<int>(frame.frame.width), static_cast<int>(frame.frame.height)});
    (void)shell::place_panel(*window, {position.x, position.y});
    std::vector<shell::PanelArea> panel;
    for (const WindowRect& rect : frame.panel) panel.push_back({rect.x, rect.y, rect.width, rect.height});
    (void)shell::clip_to_panel(*window, std::move(panel));
    return true;
  }

  bool on_main_thread() override { return app_.is_main_thread(); }
  void post_to_main(std::function<void()> task) override { app_.post_to_main(std::move(task)); }

  // The task runs on a detached thread of its own, not on the main thread, so window work must be
  // posted on from there. Nothing can cancel it; callers compare the shelf generation instead. The
  // task must not throw, because an exception leaving a std::thread ends the program.
  void run_after(std::chrono::milliseconds delay, std::function<void()> task) override {
    try {
      std::thread([delay, task = std::move(task)] {
        std::this_thread::sleep_for(delay);
        task();
      }).detach();
    } catch (const std::system_error&) {
      std::fputs("failed to spawn thread\n", stderr);
      std::abort();
    }
  }

  void sleep_for(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }

  void emit(std::string_view event, const nlohmann::ordered_json& payload) override {
    (void)app_.emit_ordered(event, payload);
  }

  Result<persistence::AppSettings> load_settings() override { return load_settings_snapshot(app_); }
  platform::Screens* screens() override { return screens_.get(); }
  platform::Workspace* workspace() override { return workspace_.get(); }

 private:
  // The window given at construction, else the one labelled `main` now.
  std::optional<shell::Window> shelf_window() const { return window_ ? window_ : app_.get_window("main"); }

  // Runs the operation on the calling thread. It must return std::expected<void, std::string> for
  // the conversion to fit.
  template <class F>
  Result<void> on_window(F&& operation) {
    auto window = shelf_window();
    if (!window) return fail(AppError::internal(kNoWindow));
    return as_result(operation(*window));
  }

  // Declared before the two services because members are initialised in this order and the
  // services are looked up through it.
  shell::AppHandle app_;
  std::optional<shell::Window> window_;
  // Either service may be null when the program manages none. Holding them here keeps the raw
  // pointers from screens() and workspace() valid while the host lives.
  std::shared_ptr<platform::Screens> screens_;
  std::shared_ptr<platform::Workspace> workspace_;
};

}  // namespace

std::shared_ptr<ShelfHost> shell_shelf_host(const shell::AppHandle& app, std::optional<shell::Window> window) {
  return std::make_shared<ShellShelfHost>(app, std::move(window));
}

}  // namespace quorvane::shelf
