#include "shell/builder.h"

#include <cstdio>
#include <cstdlib>

#include "shell/detail/gtk_runtime.h"
#include "shell/detail/schemes.h"
#include "shell/detail/window_builder.h"
#include "shell/detail/window_icons.h"

namespace quorvane::shell {

namespace {

// The web process measures its own memory (its private dirty pages) every 30 s, WebKit's default, and releases
// what its caches hold whenever it is above 42 MB, all of it (decoded data and code included) above 64 MB: every
// opening of a full shelf leaves a few MB in WebKit's caches (neither the script heap nor the allocator's free
// pages), which only this release gives back, while the hidden page of a 10,000-item history needs about 45 MB.
// Each measurement reads /proc/self/smaps whole (about 10 ms of CPU), the idle web process's only work. Nothing is
// ever killed.
constexpr double kWebMemoryPollSeconds = 30;
constexpr unsigned kWebMemoryLimitMegabytes = 128;
constexpr double kWebMemoryReleaseFraction = 0.33;
constexpr double kWebMemoryCriticalFraction = 0.5;

WebKitWebContext* new_web_context() {
  WebKitMemoryPressureSettings* pressure = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(pressure, kWebMemoryLimitMegabytes);
  webkit_memory_pressure_settings_set_conservative_threshold(pressure, kWebMemoryReleaseFraction);
  webkit_memory_pressure_settings_set_strict_threshold(pressure, kWebMemoryCriticalFraction);
  webkit_memory_pressure_settings_set_kill_threshold(pressure, 0);
  webkit_memory_pressure_settings_set_poll_interval(pressure, kWebMemoryPollSeconds);
  auto* context =
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", pressure, nullptr));
  webkit_memory_pressure_settings_free(pressure);
  return context;
}

[[noreturn]] void fail_start(const char* what, const std::string& text) {
  std::fprintf(stderr, "error while running %s: %s\n", what, text.c_str());
  std::fflush(stderr);
  std::exit(1);
}

}  // namespace

struct Builder::Parts {
  std::shared_ptr<detail::Runtime> runtime = std::make_shared<detail::Runtime>();
};

Builder::Builder() : parts_(std::make_unique<Parts>()) {}
Builder::~Builder() = default;
Builder::Builder(Builder&&) noexcept = default;
Builder& Builder::operator=(Builder&&) noexcept = default;

ManagedState& Builder::state() { return parts_->runtime->state; }

Builder& Builder::plugin(Plugin plugin) {
  parts_->runtime->plugins.push_back(std::move(plugin));
  return *this;
}

Builder& Builder::setup(SetupHook hook) {
  parts_->runtime->setup = std::move(hook);
  return *this;
}

Builder& Builder::setup_before_display(SetupHook hook) {
  parts_->runtime->setup_before_display = std::move(hook);
  return *this;
}

Builder& Builder::on_window_event(WindowEventHook hook) {
  parts_->runtime->window_event_hook = std::move(hook);
  return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler) {
  parts_->runtime->command_handler = std::move(handler);
  return *this;
}

std::expected<App, std::string> Builder::build(AppContext context) {
  auto runtime = parts_->runtime;
  runtime->context = std::move(context);
  runtime->main_thread = std::this_thread::get_id();
  // WebKit keeps its cache and data under ~/.cache/<prgname> and ~/.local/share/<prgname>.
  g_set_prgname(kProgramName);
  AppHandle handle(runtime);
  if (auto dir = handle.app_data_dir()) {
    runtime->asset_scope.emplace(runtime->context.config.asset_scope, *dir);
  }
  if (runtime->setup_before_display) {
    auto done = runtime->setup_before_display(handle);
    if (!done) fail_start("setup hook", done.error());
  }
  if (!gtk_init_check(nullptr, nullptr)) return std::unexpected(std::string("failed to open the display"));
  g_set_application_name(runtime->context.config.product_name.c_str());
  runtime->web_context.reset(new_web_context());
  detail::register_schemes(*runtime);
  detail::set_default_window_icon(runtime->context.default_window_icon);
  return App(handle);
}

int App::run(RunEventHook on_run_event) {
  auto runtime = handle_.runtime();
  runtime->run_event_hook = std::move(on_run_event);
  runtime->post([runtime] {
    for (const WindowConfig& config : runtime->context.config.windows) {
      if (!config.create) continue;
      auto window = detail::create_window(*runtime, config);
      if (!window) fail_start("window creation", window.error());
    }
    AppHandle app = runtime->handle();
    // Plug-ins added while these run (AppHandle::plugin) initialize themselves.
    const std::size_t configured = runtime->plugins.size();
    for (std::size_t i = 0; i < configured; ++i) {
      auto initialize = runtime->plugins[i].initialize;
      const std::string name = runtime->plugins[i].name;
      if (!initialize) continue;
      auto started = initialize(app);
      if (!started) fail_start(("plugin " + name).c_str(), started.error());
    }
    if (runtime->setup) {
      auto done = runtime->setup(app);
      if (!done) fail_start("setup hook", done.error());
    }
    RunEvent ready(RunEventKind::Ready);
    if (runtime->run_event_hook) runtime->run_event_hook(app, ready);
  });
  gtk_main();
  runtime->ended.store(true);
  {
    // No answer can reach a page any more: what the pages still wait for is released here, on the main thread.
    std::lock_guard lock(runtime->windows_mutex);
    for (const auto& [label, window] : runtime->windows) window->replies.release_all();
  }
  RunEvent exit_event(RunEventKind::Exit, runtime->exit_code);
  if (runtime->run_event_hook) runtime->run_event_hook(handle_, exit_event);
  return runtime->exit_code;
}

}  // namespace quorvane::shell
