/*
 * Runs the clipboard connection on one thread that alternates between X events and queued tasks.
 * Setup finishes before that thread starts, and teardown waits until it has ended. Selection
 * events go to the owner half, and XFixes notices to the change counter. The reader and owner wait
 * for answers through wait_for_event(), which keeps dispatching other events, so the program can
 * read a selection that it owns itself.
 */
#include "platform/x11/pasteboard_service.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <pthread.h>

#include "platform/x11/display_wait.h"
#include "platform/x11/x11_errors.h"

namespace quorvane::platform::x11 {
namespace {

constexpr const char* kPasteboardThreadName = "quorvane-pboard";  // the kernel keeps 15 bytes of a name

// Never mapped. PropertyChangeMask is what makes timestamp probes and INCR chunks on this window
// visible as events.
Window create_hidden_window(Display* display) {
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, 0);
  XSelectInput(display, window, PropertyChangeMask);
  return window;
}

}  // namespace

Result<std::unique_ptr<PasteboardService>> PasteboardService::open(const std::string& display_name) {
  auto display = open_display(display_name);
  if (!display) return fail(std::move(display.error()));
  int event_base = 0;
  int error_base = 0;
  int major = 5;
  int minor = 0;
  if (!XFixesQueryExtension(display->get(), &event_base, &error_base) ||
      !XFixesQueryVersion(display->get(), &major, &minor)) {
    return fail(AppError::internal("the X display has no XFixes extension"));
  }
  auto tasks = TaskQueue::create();
  if (!tasks) return fail(std::move(tasks.error()));
  // The connection is set up here and handed over whole to the service thread, which alone uses it from then on.
  std::unique_ptr<PasteboardService> service(new PasteboardService(std::move(*display), event_base, std::move(*tasks)));
  // Started last, on a complete object. The raw pointer stays valid when the unique_ptr moves, and
  // the destructor joins the thread.
  service->thread_ = std::thread([s = service.get()] { s->run(); });
  return service;
}

// Members are initialized in declaration order: owner_ and reader_ take the window, atoms and
// cache, so these must stay declared before them.
PasteboardService::PasteboardService(DisplayPtr display, int xfixes_event_base, std::unique_ptr<TaskQueue> tasks)
    : display_(std::move(display)),
      xfixes_event_base_(xfixes_event_base),
      tasks_(std::move(tasks)),
      window_(create_hidden_window(display_.get())),
      atoms_(intern_selection_atoms(display_.get())),
      cache_(display_.get()),
      owner_(display_.get(), window_, atoms_, cache_, *this),
      reader_(display_.get(), window_, atoms_, cache_, *this, owner_) {
  XFixesSelectSelectionInput(display_.get(), DefaultRootWindow(display_.get()), atoms_.clipboard,
                             XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                 XFixesSelectionClientCloseNotifyMask);
  // Puts the XFixes selection into effect before open() returns; False keeps events already
  // queued.
  XSync(display_.get(), False);
}

PasteboardService::~PasteboardService() {
  tasks_->stop();
  // The join must come before the Xlib calls below, which would otherwise share the connection
  // with the running thread.
  if (thread_.joinable()) thread_.join();
  XDestroyWindow(display_.get(), window_);
  XSync(display_.get(), False);
}

void PasteboardService::run() {
  pthread_setname_np(pthread_self(), kPasteboardThreadName);
  while (true) {
    install_error_handler();
    // Sleeping is correct only after a drain: events that Xlib has already read no longer make the
    // socket readable.
    drain();
    owner_.expire_transfers();
    if (tasks_->stopped()) return;
    if (auto task = tasks_->pop()) {
      task->run();
      continue;
    }
    // After a wake the loop goes round to pop() again, so a task queued before clear_wake() is
    // still found.
    if (wait_for_display(display_.get(), tasks_->wake_fd(), owner_.next_expiry()) == DisplayWait::Woken) {
      tasks_->clear_wake();
    }
  }
}

void PasteboardService::drain() {
  // The XPending call that returns 0 has also flushed the output buffer, so replies are sent
  // before the thread sleeps.
  while (XPending(display_.get()) > 0) {
    XEvent event;
    XNextEvent(display_.get(), &event);
    dispatch(event);
  }
}

bool PasteboardService::wait_for_event(const Match& match, Clock::time_point deadline, XEvent& out) {
  while (true) {
    while (XPending(display_.get()) > 0) {
      XNextEvent(display_.get(), &out);
      if (match(out)) return true;
      dispatch(out);
    }
    // Tested only once the queue is empty, so a match that has already arrived wins even past the
    // deadline. On false, `out` holds nothing meaningful.
    if (Clock::now() >= deadline) return false;
    // With -1 for the wake descriptor, newly queued tasks do not end this wait.
    wait_for_display(display_.get(), -1, deadline);
  }
}

void PasteboardService::dispatch(const XEvent& event) {
  if (event.type == xfixes_event_base_ + XFixesSelectionNotify) {
    const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
    if (notify.selection != atoms_.clipboard) return;
    const bool taken = notify.subtype == XFixesSetSelectionOwnerNotify;
    changes_.note(taken && notify.owner == window_, !taken && notify.owner == None);
    return;
  }
  owner_.handle_event(event);
}

bool PasteboardService::write(const Contents& contents, bool is_clear) {
  // The flag must stay set through the drain below, where the take's notice reaches changes_.
  changes_.set_clearing(is_clear);
  const bool taken = owner_.take(contents);
  // The owner-change notice of this take is queued by now (the owner query was a round trip): note it here.
  if (taken) drain();
  changes_.set_clearing(false);
  return taken;
}

}  // namespace quorvane::platform::x11
