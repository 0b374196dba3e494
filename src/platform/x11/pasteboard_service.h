#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "core/result.h"
#include "platform/shared/task_queue.h"
#include "platform/x11/atom_cache.h"
#include "platform/x11/event_loop.h"
#include "platform/x11/owner_changes.h"
#include "platform/x11/selection_owner.h"
#include "platform/x11/selection_reader.h"
#include "platform/x11/x11_display.h"

namespace quorvane::platform::x11 {

using shared::TaskQueue;

// The pasteboard's connection and the one thread that makes every Xlib call on it. The thread runs the event loop
// (XFixes owner changes, requests for what the program owns) and the tasks that other threads hand it.
class PasteboardService final : private EventLoop {
 public:
  // Connects to `display_name` (empty: $DISPLAY) and starts the thread. Fails when the display cannot be opened
  // or lacks XFixes.
  static Result<std::unique_ptr<PasteboardService>> open(const std::string& display_name);
  ~PasteboardService();

  // Runs `fn` on the service thread; see TaskQueue::call.
  template <class F>
  auto call(F fn, Clock::duration wait) {
    return tasks_->call(std::move(fn), wait);
  }
  // The change count as noted, from any thread without waking the service thread: the thread sleeps on the
  // connection and notes each owner change as soon as its XFixes notice arrives, and a write notes its own take
  // before it returns. Waiting for the service thread to note a change.
  std::int64_t noted_change_count() const { return changes_.count(); }
  bool wait_for_change(std::chrono::milliseconds timeout) { return changes_.wait_for_change(timeout); }
  bool owner_gone() const { return changes_.owner_gone(); }

  // Service thread only: a write of `contents` (see SelectionOwner::take; `is_clear` for clear_contents()); the
  // reader.
  bool write(const Contents& contents, bool is_clear);
  SelectionReader& reader() { return reader_; }

 private:
  PasteboardService(DisplayPtr display, int xfixes_event_base, std::unique_ptr<TaskQueue> tasks);

  void run();
  void drain();
  bool wait_for_event(const Match& match, Clock::time_point deadline, XEvent& out) override;
  void dispatch(const XEvent& event);

  DisplayPtr display_;
  int xfixes_event_base_;
  std::unique_ptr<TaskQueue> tasks_;
  Window window_;
  SelectionAtoms atoms_;
  AtomCache cache_;
  OwnerChanges changes_;
  SelectionOwner owner_;
  SelectionReader reader_;
  std::thread thread_;
};

}  // namespace quorvane::platform::x11
