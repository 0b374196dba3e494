#include "shell/builder.h"

#include <cstdio>
#include <cstdlib>

#include "shell/gtk_runtime.h"

namespace quorvane::shell {

namespace {

GdkPixbuf* default_icon_pixbuf(const IconRgba& icon) {
  if (icon.width == 0 || icon.rgba.size() != std::size_t{icon.width} * icon.height * 4) return nullptr;
  return detail::icon_pixbuf(icon.rgba, static_cast<int>(icon.width), static_cast<int>(icon.height));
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
  g_set_prgname("quorvane");
  if (!gtk_init_check(nullptr, nullptr)) return std::unexpected(std::string("failed to open the display"));
  g_set_application_name(runtime->context.config.product_name.c_str());
  AppHandle handle(runtime);
  if (auto dir = handle.app_data_dir()) {
    runtime->asset_scope.emplace(runtime->context.config.asset_scope, *dir);
  }
  runtime->web_context = webkit_web_context_new();
  runtime->register_schemes();
  if (GdkPixbuf* pixbuf = default_icon_pixbuf(runtime->context.default_window_icon)) {
    gtk_window_set_default_icon(pixbuf);
    g_object_unref(pixbuf);
  }
  return App(handle);
}

bool AppHandle::set_application_icon(std::span<const std::uint8_t> png) const {
  if (!runtime_->on_main_thread() || png.empty()) return false;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  const bool written = gdk_pixbuf_loader_write(loader, png.data(), png.size(), nullptr) != 0;
  const bool closed = gdk_pixbuf_loader_close(loader, nullptr) != 0;
  GdkPixbuf* image = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (image == nullptr) {
    g_object_unref(loader);
    return false;
  }
  GList* icons = g_list_append(nullptr, detail::window_manager_icon(image));
  if (GdkPixbuf* small = default_icon_pixbuf(runtime_->context.default_window_icon))
    icons = g_list_append(icons, small);
  gtk_window_set_default_icon_list(icons);
  g_list_free_full(icons, g_object_unref);
  g_object_unref(loader);
  return true;
}

namespace detail {

void Runtime::request_exit(std::optional<int> code) {
  if (ended.load()) return;
  RunEvent event(RunEventKind::ExitRequested, code);
  if (run_event_hook) {
    AppHandle app = handle();
    run_event_hook(app, event);
  }
  if (event.exit_prevented()) return;
  exit_code = code.value_or(0);
  gtk_main_quit();
}

}  // namespace detail

namespace {

[[noreturn]] void fail_start(const char* what, const std::string& text) {
  std::fprintf(stderr, "error while running %s: %s\n", what, text.c_str());
  std::fflush(stderr);
  std::exit(1);
}

}  // namespace

int App::run(RunEventHook on_run_event) {
  auto runtime = handle_.runtime();
  runtime->run_event_hook = std::move(on_run_event);
  runtime->post([runtime] {
    for (const WindowConfig& config : runtime->context.config.windows) {
      if (!config.create) continue;
      auto window = runtime->create_window(config);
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
  RunEvent exit_event(RunEventKind::Exit, runtime->exit_code);
  if (runtime->run_event_hook) runtime->run_event_hook(handle_, exit_event);
  return runtime->exit_code;
}

}  // namespace quorvane::shell
