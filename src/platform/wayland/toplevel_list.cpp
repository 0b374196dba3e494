/*
 * Keeps a live copy of the compositor's window list that other threads can query, and carries
 * their activation requests back to it. open() connects and waits on the caller's thread for the
 * first list, then hands the connection to a thread that runs the event loop. From then on the
 * listener callbacks change `entries`, activated() copies out of it, and activate() queues an id
 * and wakes the loop, whose run_tasks() sends the request. The mutex joins the two sides: whoever
 * reads or changes the map while the thread runs holds it.
 */
#include "platform/wayland/toplevel_list.h"

#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-protocols/wlr-foreign-toplevel-management-unstable-v1-client-protocol.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "platform/wayland/event_loop.h"

namespace quorvane::platform::wayland {

using Handle = zwlr_foreign_toplevel_handle_v1;

// The listeners and the thread keep its raw address, so it lives on the heap and stays put while
// the unique_ptr that owns it moves.
struct ToplevelList::Service {
  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  wl_seat* seat = nullptr;
  zwlr_foreign_toplevel_manager_v1* manager = nullptr;
  int wake_fd = -1;
  std::thread thread;
  std::atomic<bool> stopping{false};
  // Goes false when the compositor ends the list or the event loop fails, and never turns true
  // again; activate() then refuses.
  std::atomic<bool> alive{true};

  // Title, app_id and state arrive as separate events. They collect in the pending half, so that a
  // reader never gets a new title beside an old app_id.
  struct Entry {
    Toplevel shown;    // as of the last done event
    Toplevel pending;  // as the events since then left it
    bool activated = false;
    bool pending_activated = false;
  };
  mutable std::mutex mutex;  // guards `entries` and `activate_requests`
  std::map<Handle*, Entry> entries;
  // Raised before use, so the first window gets 1 and 0 stays the id of a Toplevel that was never
  // listed.
  std::uint64_t next_id = 0;
  std::vector<std::uint64_t> activate_requests;

  ~Service() {
    // Comes first because the thread uses the display, the entries and wake_fd, all released
    // below.
    stop_event_loop(thread, stopping, wake_fd);
    if (display != nullptr) {
      // Every object goes before the connection (the thread has stopped: nothing else reads the queue).
      wl_display_dispatch_pending(display);
      // The dispatch above may have added windows whose announcement was still queued; they are in
      // the map by now and are destroyed with the rest.
      for (auto& [handle, entry] : entries) zwlr_foreign_toplevel_handle_v1_destroy(handle);
      entries.clear();
      if (manager != nullptr) zwlr_foreign_toplevel_manager_v1_destroy(manager);
      if (seat != nullptr) wl_seat_destroy(seat);
      if (registry != nullptr) wl_registry_destroy(registry);
      wl_display_disconnect(display);
    }
    if (wake_fd >= 0) close(wake_fd);
  }

  // Runs on the event loop's thread, as on_closed does, so a handle found here cannot be destroyed
  // before its request is made.
  void run_tasks() {
    std::vector<std::uint64_t> requests;
    {
      std::lock_guard lock(mutex);
      // Takes the whole batch and leaves the queue empty; an id queued after this waits for the
      // next run.
      requests.swap(activate_requests);
    }
    for (std::uint64_t id : requests) {
      std::lock_guard lock(mutex);
      // The id is looked up again because the window may have closed since activate() accepted it;
      // then nothing matches and nothing is sent.
      for (auto& [handle, entry] : entries) {
        if (entry.shown.id == id) zwlr_foreign_toplevel_handle_v1_activate(handle, seat);
      }
    }
  }
};

namespace {

using Service = ToplevelList::Service;

// The caller holds the mutex, and keeps it while using the returned pointer. Null when the handle
// has no entry, which the callbacks treat as nothing to do.
Service::Entry* entry_of(void* data, Handle* handle) {
  auto* service = static_cast<Service*>(data);
  auto found = service->entries.find(handle);
  return found == service->entries.end() ? nullptr : &found->second;
}

void on_title(void* data, Handle* handle, const char* title) {
  std::lock_guard lock(static_cast<Service*>(data)->mutex);
  if (auto* entry = entry_of(data, handle)) entry->pending.title = title;
}
void on_app_id(void* data, Handle* handle, const char* app_id) {
  std::lock_guard lock(static_cast<Service*>(data)->mutex);
  if (auto* entry = entry_of(data, handle)) entry->pending.app_id = app_id;
}
void on_output(void*, Handle*, wl_output*) {}
// Each event brings the full set of states, so one without the activated state clears the flag.
// `size` counts bytes: 8 bytes are two states.
void on_state(void* data, Handle* handle, wl_array* states) {
  bool activated = false;
  const auto* begin = static_cast<const uint32_t*>(states->data);
  for (std::size_t i = 0; i < states->size / sizeof(uint32_t); ++i) {
    if (begin[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED) activated = true;
  }
  std::lock_guard lock(static_cast<Service*>(data)->mutex);
  if (auto* entry = entry_of(data, handle)) entry->pending_activated = activated;
}
void on_done(void* data, Handle* handle) {
  std::lock_guard lock(static_cast<Service*>(data)->mutex);
  if (auto* entry = entry_of(data, handle)) {
    // Copies instead of moving: a later event may change the title alone, and the next done must
    // still find the app_id in `pending`.
    entry->shown = entry->pending;
    entry->activated = entry->pending_activated;
  }
}
// The entry goes first, under the lock, so no other code can find the handle once it is destroyed.
void on_closed(void* data, Handle* handle) {
  {
    std::lock_guard lock(static_cast<Service*>(data)->mutex);
    static_cast<Service*>(data)->entries.erase(handle);
  }
  zwlr_foreign_toplevel_handle_v1_destroy(handle);
}
void on_parent(void*, Handle*, Handle*) {}
const zwlr_foreign_toplevel_handle_v1_listener kHandleListener = {on_title,  on_app_id, on_output, on_output,
                                                                  on_state,  on_done,   on_closed, on_parent};

void on_toplevel(void* data, zwlr_foreign_toplevel_manager_v1*, Handle* handle) {
  auto* service = static_cast<Service*>(data);
  {
    std::lock_guard lock(service->mutex);
    auto& entry = service->entries[handle];
    // Both halves get the id: `shown` so that activate() knows the window before its first done
    // event, `pending` because on_done copies it over `shown`.
    entry.pending.id = entry.shown.id = ++service->next_id;
  }
  zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kHandleListener, service);
}
void on_finished(void* data, zwlr_foreign_toplevel_manager_v1*) { static_cast<Service*>(data)->alive = false; }
const zwlr_foreign_toplevel_manager_v1_listener kManagerListener = {on_toplevel, on_finished};

void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  auto* service = static_cast<Service*>(data);
  if (service->seat == nullptr && std::strcmp(interface, wl_seat_interface.name) == 0) {
    service->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (service->manager == nullptr &&
             std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) == 0) {
    // Version 3 added the parent event, the last one in kHandleListener. A compositor that offers
    // 2 is bound at 2, one that offers 4 at 3.
    service->manager = static_cast<zwlr_foreign_toplevel_manager_v1*>(wl_registry_bind(
        registry, name, &zwlr_foreign_toplevel_manager_v1_interface, version < 3 ? version : 3));
  }
}
void on_global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {on_global, on_global_remove};

}  // namespace

Result<std::unique_ptr<ToplevelList>> ToplevelList::open(const std::string& display_name) {
  auto service = std::make_unique<Service>();
  service->display = wl_display_connect(display_name.empty() ? nullptr : display_name.c_str());
  if (service->display == nullptr) return fail(AppError::internal("no Wayland compositor answers"));
  service->registry = wl_display_get_registry(service->display);
  wl_registry_add_listener(service->registry, &kRegistryListener, service.get());
  // The globals arrive during this roundtrip, so both pointers can be judged only after it. The
  // seat is required because an activate request names one.
  if (wl_display_roundtrip(service->display) < 0 || service->manager == nullptr || service->seat == nullptr) {
    return fail(AppError::internal("the compositor offers no list of toplevel windows"));
  }
  zwlr_foreign_toplevel_manager_v1_add_listener(service->manager, &kManagerListener, service.get());
  wl_display_roundtrip(service->display);
  wl_display_roundtrip(service->display);  // the toplevels' own events follow their announcement
  service->wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (service->wake_fd < 0) return fail(AppError::internal("no eventfd for the toplevel list"));
  // Stays valid after the move below, which passes on ownership and not the object; ~Service stops
  // the thread before its members go.
  Service* s = service.get();
  s->thread = std::thread([s] {
    pthread_setname_np(pthread_self(), "quorvane-wltop");
    if (!run_event_loop(s->display, s->wake_fd, s->stopping, [s] { s->run_tasks(); })) s->alive = false;
  });
  return std::unique_ptr<ToplevelList>(new ToplevelList(std::move(service)));
}

ToplevelList::ToplevelList(std::unique_ptr<Service> service) : service_(std::move(service)) {}
ToplevelList::~ToplevelList() = default;

std::optional<Toplevel> ToplevelList::activated() const {
  std::lock_guard lock(service_->mutex);
  for (const auto& [handle, entry] : service_->entries) {
    // Returns a copy, so the caller needs no lock and sees no later change.
    if (entry.activated) return entry.shown;
  }
  return std::nullopt;
}

// True means that a listed window's request was queued, not that the compositor has activated it.
bool ToplevelList::activate(std::uint64_t id) {
  if (!service_->alive) return false;
  {
    std::lock_guard lock(service_->mutex);
    bool known = false;
    for (const auto& [handle, entry] : service_->entries) known = known || entry.shown.id == id;
    if (!known) return false;
    service_->activate_requests.push_back(id);
  }
  // Called after the lock is released, so the woken thread does not have to wait for it in
  // run_tasks().
  wake_event_loop(service_->wake_fd);
  return true;
}

}  // namespace quorvane::platform::wayland
