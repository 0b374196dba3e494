#include "platform/wayland/data_control.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-protocols/wlr-data-control-unstable-v1-client-protocol.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "platform/change_signal.h"
#include "platform/wayland/event_loop.h"

namespace quorvane::platform::wayland {
namespace {

using Manager = zwlr_data_control_manager_v1;
using Device = zwlr_data_control_device_v1;
using Source = zwlr_data_control_source_v1;
using Offer = zwlr_data_control_offer_v1;

// How long a caller waits for the service thread, and a write for the compositor's answer.
constexpr auto kCallWait = std::chrono::seconds(5);
// How long a requestor may leave the program's answer unread before the transfer is dropped.
constexpr int kSendStallMs = 5000;

// ext_data_control_v1 is zwlr_data_control_v1 (version 2) under its standard name: the same requests and events,
// with the same arguments in the same order. The generated wlr code drives either; only the manager's name,
// which the bind request carries, differs.
const wl_interface kExtManagerInterface = [] {
  wl_interface interface = zwlr_data_control_manager_v1_interface;
  interface.name = "ext_data_control_manager_v1";
  interface.version = 1;
  return interface;
}();

// Writes `bytes` to a requestor's pipe and closes it; a requestor that stops reading is dropped after a while.
void send_bytes(std::shared_ptr<const std::string> bytes, int fd) {
  std::thread([bytes = std::move(bytes), fd] {
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);  // a requestor that went away gives EPIPE, not the signal
    std::size_t sent = 0;
    while (sent < bytes->size()) {
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, kSendStallMs) <= 0) break;
      const ssize_t n = write(fd, bytes->data() + sent, bytes->size() - sent);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    close(fd);
  }).detach();
}

}  // namespace

struct DataControl::Service {
  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  wl_seat* seat = nullptr;
  Manager* manager = nullptr;
  Device* device = nullptr;
  std::string manager_interface;
  std::uint32_t manager_name = 0;
  std::uint32_t manager_version = 0;
  int wake_fd = -1;
  std::thread thread;
  std::atomic<bool> stopping{false};
  std::atomic<bool> alive{true};

  std::mutex tasks_mutex;
  std::deque<std::function<void()>> tasks;

  // Service thread only: offers whose MIME types are still being announced, the current one, the own source.
  std::map<Offer*, std::vector<std::string>> announcing;
  Offer* current = nullptr;
  Source* source = nullptr;
  shared::Formats source_formats;
  std::uint64_t next_serial = 0;

  mutable std::mutex selection_mutex;
  Selection published;

  std::atomic<std::int64_t> change_count{0};
  ChangeSignal changes;

  ~Service();
  bool connect(const std::string& display_name, std::string_view interface);
  void run();
  void run_tasks();
  void lose();
  // Runs `fn` on the service thread; its result, or nullopt when the thread did not run it within kCallWait.
  template <class R>
  std::optional<R> call(std::function<R()> fn);

  void on_selection(Offer* offer);
  void set_source(shared::Formats formats, std::function<void()> done);
};

namespace {

using Service = DataControl::Service;

void on_offer_type(void* data, Offer* offer, const char* mime_type) {
  auto* service = static_cast<Service*>(data);
  auto found = service->announcing.find(offer);
  if (found != service->announcing.end()) found->second.emplace_back(mime_type);
}
const zwlr_data_control_offer_v1_listener kOfferListener = {on_offer_type};

void on_data_offer(void* data, Device*, Offer* offer) {
  auto* service = static_cast<Service*>(data);
  service->announcing[offer];
  zwlr_data_control_offer_v1_add_listener(offer, &kOfferListener, service);
}
void on_selection(void* data, Device*, Offer* offer) { static_cast<Service*>(data)->on_selection(offer); }
void on_finished(void* data, Device*) { static_cast<Service*>(data)->lose(); }
void on_primary_selection(void* data, Device*, Offer* offer) {
  if (offer == nullptr) return;
  static_cast<Service*>(data)->announcing.erase(offer);
  zwlr_data_control_offer_v1_destroy(offer);
}
const zwlr_data_control_device_v1_listener kDeviceListener = {on_data_offer, on_selection, on_finished,
                                                              on_primary_selection};

void on_send(void* data, Source* source, const char* mime_type, int32_t fd) {
  auto* service = static_cast<Service*>(data);
  if (source != service->source) {
    close(fd);
    return;
  }
  if (mime_type == kOwnContentsMarker) {
    send_bytes(std::make_shared<const std::string>(), fd);
    return;
  }
  for (const auto& [type, bytes] : service->source_formats) {
    if (type == mime_type) {
      send_bytes(bytes, fd);
      return;
    }
  }
  close(fd);
}
void on_cancelled(void* data, Source* source) {
  auto* service = static_cast<Service*>(data);
  if (source == service->source) {
    service->source = nullptr;
    service->source_formats.clear();
  }
  zwlr_data_control_source_v1_destroy(source);
}
const zwlr_data_control_source_v1_listener kSourceListener = {on_send, on_cancelled};

void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  auto* service = static_cast<Service*>(data);
  if (service->seat == nullptr && std::strcmp(interface, wl_seat_interface.name) == 0) {
    service->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (service->manager_interface == interface) {
    service->manager_name = name;
    service->manager_version = version;
  }
}
void on_global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {on_global, on_global_remove};

void on_sync_done(void* data, wl_callback* callback, uint32_t) {
  auto* done = static_cast<std::function<void()>*>(data);
  (*done)();
  delete done;
  wl_callback_destroy(callback);
}
const wl_callback_listener kSyncListener = {on_sync_done};

}  // namespace

DataControl::Service::~Service() {
  stop_event_loop(thread, stopping, wake_fd);
  if (display != nullptr) {
    // Offers the compositor announced but the thread never dispatched are proxies too: let their events run
    // (the thread has stopped, so nothing else reads the queue), then destroy every object before the connection.
    wl_display_dispatch_pending(display);
    for (auto& [offer, types] : announcing) zwlr_data_control_offer_v1_destroy(offer);
    announcing.clear();
    if (current != nullptr) zwlr_data_control_offer_v1_destroy(current);
    if (source != nullptr) zwlr_data_control_source_v1_destroy(source);
    if (device != nullptr) zwlr_data_control_device_v1_destroy(device);
    if (manager != nullptr) zwlr_data_control_manager_v1_destroy(manager);
    if (seat != nullptr) wl_seat_destroy(seat);
    if (registry != nullptr) wl_registry_destroy(registry);
    wl_display_disconnect(display);
  }
  if (wake_fd >= 0) close(wake_fd);
}

bool DataControl::Service::connect(const std::string& display_name, std::string_view interface) {
  display = wl_display_connect(display_name.empty() ? nullptr : display_name.c_str());
  if (display == nullptr) return false;
  manager_interface = std::string(interface);
  registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, this);
  if (wl_display_roundtrip(display) < 0 || seat == nullptr || manager_name == 0) return false;
  if (interface == kExtManagerInterface.name) {
    manager = static_cast<Manager*>(wl_registry_bind(registry, manager_name, &kExtManagerInterface, 1));
  } else {
    // Version 1: the primary selection, which version 2 adds, is not the clipboard.
    manager = static_cast<Manager*>(wl_registry_bind(registry, manager_name, &zwlr_data_control_manager_v1_interface, 1));
  }
  device = zwlr_data_control_manager_v1_get_data_device(manager, seat);
  zwlr_data_control_device_v1_add_listener(device, &kDeviceListener, this);
  // The compositor answers the new device with the current selection.
  if (wl_display_roundtrip(display) < 0) return false;
  wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  return wake_fd >= 0;
}

void DataControl::Service::on_selection(Offer* offer) {
  if (current != nullptr) zwlr_data_control_offer_v1_destroy(current);
  current = offer;
  Selection next;
  next.serial = ++next_serial;
  if (offer != nullptr) {
    next.owned = true;
    auto found = announcing.find(offer);
    if (found != announcing.end()) {
      next.mime_types = std::move(found->second);
      announcing.erase(found);
    }
    auto marker = std::find(next.mime_types.begin(), next.mime_types.end(), kOwnContentsMarker);
    if (marker != next.mime_types.end()) {
      next.own = true;
      next.mime_types.erase(marker);
    }
  }
  const bool own = next.own;
  {
    std::lock_guard lock(selection_mutex);
    published = std::move(next);
  }
  if (own) return;
  ++change_count;
  changes.notify();
}

void DataControl::Service::set_source(shared::Formats formats, std::function<void()> done) {
  Source* next = zwlr_data_control_manager_v1_create_data_source(manager);
  zwlr_data_control_source_v1_add_listener(next, &kSourceListener, this);
  for (const auto& [type, bytes] : formats) zwlr_data_control_source_v1_offer(next, std::string(type).c_str());
  zwlr_data_control_source_v1_offer(next, kOwnContentsMarker.data());
  zwlr_data_control_device_v1_set_selection(device, next);
  // The previous source learns of its replacement through its cancelled event.
  source = next;
  source_formats = std::move(formats);
  wl_callback* sync = wl_display_sync(display);
  wl_callback_add_listener(sync, &kSyncListener, new std::function<void()>(std::move(done)));
}

void DataControl::Service::lose() {
  alive = false;
  {
    std::lock_guard lock(selection_mutex);
    published = Selection{};
  }
  changes.notify();
}

void DataControl::Service::run_tasks() {
  while (true) {
    std::function<void()> task;
    {
      std::lock_guard lock(tasks_mutex);
      if (tasks.empty()) return;
      task = std::move(tasks.front());
      tasks.pop_front();
    }
    task();
  }
}

void DataControl::Service::run() {
  pthread_setname_np(pthread_self(), "quorvane-wlclip");
  if (!run_event_loop(display, wake_fd, stopping, [this] { run_tasks(); })) lose();
}

template <class R>
std::optional<R> DataControl::Service::call(std::function<R()> fn) {
  struct State {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<R> result;
  };
  if (!alive) return std::nullopt;
  auto state = std::make_shared<State>();
  {
    std::lock_guard lock(tasks_mutex);
    tasks.emplace_back([state, fn = std::move(fn)] {
      R result = fn();
      std::lock_guard done_lock(state->mutex);
      state->result.emplace(std::move(result));
      state->done.notify_all();
    });
  }
  wake_event_loop(wake_fd);
  std::unique_lock lock(state->mutex);
  if (!state->done.wait_for(lock, kCallWait, [&] { return state->result.has_value(); })) return std::nullopt;
  return std::move(state->result);
}

Result<std::unique_ptr<DataControl>> DataControl::open(const std::string& display_name, std::string_view interface) {
  auto service = std::make_unique<Service>();
  if (!service->connect(display_name, interface)) {
    return fail(AppError::internal(std::string("no ") + std::string(interface) + " with a seat on the Wayland display"));
  }
  Service* s = service.get();
  s->thread = std::thread([s] { s->run(); });
  return std::unique_ptr<DataControl>(new DataControl(std::move(service)));
}

DataControl::DataControl(std::unique_ptr<Service> service) : service_(std::move(service)) {}
DataControl::~DataControl() = default;

std::int64_t DataControl::change_count() const { return service_->change_count.load(); }

bool DataControl::wait_for_change(std::chrono::milliseconds timeout) { return service_->changes.wait(timeout); }

std::optional<DataControl::Selection> DataControl::selection() const {
  if (!service_->alive) return std::nullopt;
  std::lock_guard lock(service_->selection_mutex);
  return service_->published;
}

int DataControl::receive(std::uint64_t serial, std::string_view mime_type) {
  Service* s = service_.get();
  return s
      ->call<int>([s, serial, type = std::string(mime_type)] {
        if (s->current == nullptr || s->next_serial != serial) return -1;
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) return -1;
        // libwayland keeps a duplicate of the descriptor until the request is sent.
        zwlr_data_control_offer_v1_receive(s->current, type.c_str(), ends[1]);
        close(ends[1]);
        return ends[0];
      })
      .value_or(-1);
}

bool DataControl::set_selection(shared::Formats formats, bool counted) {
  struct Done {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
  };
  auto done = std::make_shared<Done>();
  Service* s = service_.get();
  const bool sent = s->call<bool>([s, done, f = std::move(formats)]() mutable {
                       s->set_source(std::move(f), [done] {
                         std::lock_guard lock(done->mutex);
                         done->done = true;
                         done->cv.notify_all();
                       });
                       return true;
                     })
                        .value_or(false);
  if (!sent) return false;
  if (counted) ++s->change_count;
  std::unique_lock lock(done->mutex);
  return done->cv.wait_for(lock, kCallWait, [&] { return done->done; });
}

}  // namespace quorvane::platform::wayland
