#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "shell/app_context.h"
#include "shell/app_handle.h"
#include "shell/detail/plugin.h"
#include "shell/events.h"
#include "shell/invoke.h"

namespace quorvane::shell {

// The program's name for GTK (its prgname), which names every window the shell makes: their WM_CLASS on X11 and
// their application id on Wayland.
inline constexpr const char kProgramName[] = "quorvane";

using SetupHook = std::function<std::expected<void, std::string>(AppHandle&)>;
using WindowEventHook = std::function<void(AppHandle&, WindowEvent&)>;
using RunEventHook = std::function<void(AppHandle&, RunEvent&)>;

// A built application; run it once, on the thread that built it (the main thread).
class App {
 public:
  explicit App(AppHandle handle) : handle_(std::move(handle)) {}

  // Runs the event loop: creates the configured windows (`create` true), initializes the plug-ins, runs set-up
  // (its error prints "error while running setup hook: <text>" and ends the process with status 1), reports
  // Ready, then serves until exit. Returns the exit code.
  int run(RunEventHook on_run_event);

  AppHandle& handle() { return handle_; }

 private:
  AppHandle handle_;
};

// Collects what the application is made of, then builds it from the AppContext.
class Builder {
 public:
  Builder();
  ~Builder();
  Builder(Builder&&) noexcept;
  Builder& operator=(Builder&&) noexcept;

  template <class T>
  Builder& manage(std::shared_ptr<T> value) {
    state().manage<T>(std::move(value));
    return *this;
  }
  Builder& plugin(Plugin plugin);
  Builder& setup(SetupHook hook);
  // Runs on the main thread inside build(), before the display is opened and before any window or web view
  // exists: for services that need neither, started as early as the process allows (the events they emit
  // reach no page yet). Its error prints "error while running setup hook: <text>" and ends the process with
  // status 1, as set-up's does.
  Builder& setup_before_display(SetupHook hook);
  Builder& on_window_event(WindowEventHook hook);
  Builder& invoke_handler(CommandHandler handler);

  // Opens the display and prepares the web context and schemes; fails when no display can be opened. Call on
  // the main thread.
  std::expected<App, std::string> build(AppContext context);

 private:
  ManagedState& state();
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace quorvane::shell
