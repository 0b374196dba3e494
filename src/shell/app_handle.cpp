/*
 * Gives any holder of a handle access to the shared runtime: its windows, listeners, plugins and
 * main-thread queue. Work for the pages, new windows, plugins and the exit goes through that
 * queue, while native event listeners run directly on the emitting thread. Tasks posted here that
 * use the runtime carry their own reference to it, so it outlives the handle that posted them. The
 * listener and window tables each have a mutex, held only while the table is read or changed.
 */
#include "shell/app_handle.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "shell/detail/bridge.h"
#include "shell/detail/gtk_runtime.h"
#include "shell/detail/window_builder.h"
#include "shell/detail/window_icons.h"

namespace quorvane::shell {

AppHandle AppHandle::windowless() {
  auto runtime = std::make_shared<detail::Runtime>();
  runtime->main_thread = std::this_thread::get_id();
  return runtime->handle();
}

ManagedState& AppHandle::state() const { return runtime_->state; }

const AppContext& AppHandle::context() const { return runtime_->context; }

std::expected<void, std::string> AppHandle::emit(std::string_view event, const nlohmann::json& payload) const {
  // Invalid UTF-8 in a string becomes the replacement character; the default handler would throw.
  return emit_serialized(event, payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), payload);
}

std::expected<void, std::string> AppHandle::emit_ordered(std::string_view event,
                                                         const nlohmann::ordered_json& payload) const {
  std::string payload_json = payload.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  // The pages get the text with its key order kept, while listeners get a plain json whose keys
  // are sorted: "source" before "geometry" arrives there as "geometry" before "source". The text
  // is copied, not moved, because the parse in the same call still reads it and argument order is
  // unspecified.
  return emit_serialized(event, payload_json, nlohmann::json::parse(payload_json));
}

std::expected<void, std::string> AppHandle::emit_serialized(std::string_view event, std::string payload_json,
                                                            const nlohmann::json& payload) const {
  if (!runtime_ || runtime_->ended.load()) return std::unexpected(std::string("the application has ended"));
  // Matching listeners are copied out and called without the lock, so a listener may itself
  // listen, unlisten or emit. One removed by another thread after the copy can still receive this
  // event.
  std::vector<EventListener> native;
  {
    std::lock_guard lock(runtime_->listeners_mutex);
    for (const auto& [id, entry] : runtime_->listeners) {
      if (entry.first == event) native.push_back(entry.second);
    }
  }
  for (const auto& listener : native) {
    // A throwing listener is reported and skipped; the others and the pages still get the event.
    try {
      listener(payload);
    } catch (...) {
      std::fprintf(stderr, "quorvane shell: listener of %.*s failed\n", static_cast<int>(event.size()), event.data());
    }
  }
  auto runtime = runtime_;
  // The name is copied because the view may be gone when the task runs. Success means the event
  // was handed over, not that a page has received it.
  runtime_->post([runtime, name = std::string(event), payload_json = std::move(payload_json)] {
    detail::deliver_event_to_pages(*runtime, name, payload_json);
  });
  return {};
}

ListenerId AppHandle::listen(std::string event, EventListener listener) const {
  std::lock_guard lock(runtime_->listeners_mutex);
  const ListenerId id = runtime_->next_listener++;
  runtime_->listeners.emplace(id, std::make_pair(std::move(event), std::move(listener)));
  return id;
}

void AppHandle::unlisten(ListenerId id) const {
  std::lock_guard lock(runtime_->listeners_mutex);
  runtime_->listeners.erase(id);
}

void AppHandle::post_to_main(std::function<void()> task) const { runtime_->post(std::move(task)); }

bool AppHandle::is_main_thread() const { return runtime_->on_main_thread(); }

// Runs the task at once on the main thread, where waiting for its own queue would never end.
// Elsewhere it blocks, so the caller must hold no lock that the task needs.
std::expected<void, std::string> AppHandle::run_on_main_sync(std::function<void()> task) const {
  if (runtime_->on_main_thread()) {
    task();
    return {};
  }
  struct Rendezvous {
    std::mutex mutex;
    std::condition_variable cv;
    bool finished = false;  // the posted closure has run or been dropped
    bool ran = false;
  };
  // Signals the waiter when the posted closure is destroyed, whether it ran or not.
  struct Release {
    std::shared_ptr<Rendezvous> r;
    explicit Release(std::shared_ptr<Rendezvous> rendezvous) : r(std::move(rendezvous)) {}
    Release(Release&& other) noexcept = default;
    ~Release() {
      if (!r) return;
      std::lock_guard lock(r->mutex);
      r->finished = true;
      r->cv.notify_all();
    }
  };
  auto rendezvous = std::make_shared<Rendezvous>();
  // Shared because std::function needs a copyable closure; the signal comes when the last copy is
  // gone.
  auto release = std::make_shared<Release>(rendezvous);
  if (runtime_->ended.load()) return std::unexpected(std::string("the event loop has ended"));
  runtime_->post([release, task = std::move(task)] {
    task();
    std::lock_guard lock(release->r->mutex);
    release->r->ran = true;
  });
  // Drops the local reference so that only the closure keeps the release alive. Otherwise its
  // destructor could not signal while this thread waits.
  release.reset();
  std::unique_lock lock(rendezvous->mutex);
  while (!rendezvous->finished) {
    // A closure left in the queue of an ended loop may never be destroyed, so the wait looks every
    // 100 ms whether the loop has ended.
    if (rendezvous->cv.wait_for(lock, std::chrono::milliseconds(100)) == std::cv_status::timeout &&
        runtime_->ended.load() && !rendezvous->finished) {
      break;
    }
  }
  // Finished without having run means that the closure was dropped.
  if (!rendezvous->ran) return std::unexpected(std::string("the event loop has ended"));
  return {};
}

std::optional<Window> AppHandle::get_window(std::string_view label) const {
  if (!runtime_) return std::nullopt;
  std::lock_guard lock(runtime_->windows_mutex);
  auto it = runtime_->windows.find(label);
  if (it == runtime_->windows.end()) return std::nullopt;
  return Window(it->second);
}

std::vector<Window> AppHandle::windows() const {
  std::lock_guard lock(runtime_->windows_mutex);
  std::vector<Window> out;
  for (const auto& [label, state] : runtime_->windows) out.emplace_back(state);
  return out;
}

std::expected<Window, std::string> AppHandle::build_window(const WindowConfig& config) const {
  std::expected<Window, std::string> result = std::unexpected(std::string("the event loop has ended"));
  auto runtime = runtime_;
  // `done` tells whether the task ran, `result` whether the window was made; either can carry the
  // error.
  auto done = run_on_main_sync([&] { result = detail::create_window(*runtime, config); });
  if (!done) return std::unexpected(done.error());
  return result;
}

void AppHandle::refuse_asset_files(std::vector<std::filesystem::path> files) const {
  runtime_->refused_asset_files = std::move(files);
}

std::expected<std::filesystem::path, std::string> AppHandle::app_data_dir() const {
  return app_data_dir_for(runtime_->context.config.identifier);
}

std::expected<std::filesystem::path, std::string> app_data_dir_for(std::string_view identifier) {
  std::filesystem::path base;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The XDG rules ignore a relative path, so one counts as unset, as does an empty value. With
  // HOME=/home/u the base is then /home/u/.local/share. The folder is only named here, not
  // created.
  if (xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return std::unexpected(std::string("unknown path: no home folder"));
    base = std::filesystem::path(home) / ".local" / "share";
  }
  return base / identifier;
}

std::expected<void, std::string> AppHandle::plugin(Plugin plugin) const {
  // Starts as success, so a plugin without an initialize function is kept. One whose initialize
  // fails is not added.
  std::expected<void, std::string> result;
  auto runtime = runtime_;
  AppHandle self = *this;
  auto done = run_on_main_sync([&] {
    if (plugin.initialize) result = plugin.initialize(self);
    if (result) runtime->plugins.push_back(std::move(plugin));
  });
  if (!done) return std::unexpected(done.error());
  return result;
}

// Does not hop threads: off the main thread, or for empty bytes, it changes nothing and gives
// false.
bool AppHandle::set_application_icon(std::span<const std::uint8_t> png) const {
  if (!runtime_->on_main_thread() || png.empty()) return false;
  return detail::set_default_icons_from_png(png, runtime_->context.default_window_icon);
}

void AppHandle::exit(int code) const {
  auto runtime = runtime_;
  runtime_->post([runtime, code] { runtime->request_exit(code); });
}

}  // namespace quorvane::shell
