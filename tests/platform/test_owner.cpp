#include "test_owner.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "support/selection_reply.h"

namespace quorvane::platform::testing {

struct TestOwner::State {
  Display* display = nullptr;
  Window window = None;
  int stop_pipe[2] = {-1, -1};
  std::atomic<std::uint64_t> streamed{0};
  mutable std::mutex mutex;  // guards `requested`
  std::map<std::string, int> requested;
  std::thread thread;
};

namespace {

// An INCR transfer under way: every deletion of `property` on `requestor` asks for the next chunk.
struct Stream {
  Window requestor = None;
  Atom property = None;
  const test_support::SelectionOffer* offer = nullptr;
  int chunks = 0;  // written so far
  // A trickling owner's next chunk is due then; none is due while the requestor has not taken the last one.
  std::optional<std::chrono::steady_clock::time_point> due;
};

constexpr auto kTrickleInterval = std::chrono::milliseconds(300);
constexpr int kTrickleChunks = 10;

void write_chunk(Display* display, Stream& stream, const std::string& chunk) {
  XChangeProperty(display, stream.requestor, stream.property, stream.offer->target, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(chunk.data()), static_cast<int>(chunk.size()));
  XFlush(display);
  ++stream.chunks;
}

Stream start_incr(Display* display, const XSelectionRequestEvent& request, const test_support::SelectionOffer& offer) {
  const Atom property = request.property == None ? request.target : request.property;
  XSelectInput(display, request.requestor, PropertyChangeMask);
  const long size_hint = static_cast<long>(offer.bytes.size());
  XChangeProperty(display, request.requestor, property, XInternAtom(display, "INCR", False), 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&size_hint), 1);
  test_support::notify_requestor(display, request, property);
  Stream stream;
  stream.requestor = request.requestor;
  stream.property = property;
  stream.offer = &offer;
  return stream;
}

}  // namespace

TestOwner::TestOwner(Offers offers, Answer answer) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.display = XOpenDisplay(nullptr);
  if (s.display == nullptr) throw std::runtime_error("test owner: no display");
  s.window = XCreateSimpleWindow(s.display, DefaultRootWindow(s.display), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(s.display, "CLIPBOARD", False);
  const Atom targets = XInternAtom(s.display, "TARGETS", False);
  std::vector<test_support::SelectionOffer> atoms;
  for (auto& [name, bytes] : offers) atoms.push_back({XInternAtom(s.display, name.c_str(), False), bytes});
  XSetSelectionOwner(s.display, clipboard, s.window, CurrentTime);
  XSync(s.display, False);
  if (pipe(s.stop_pipe) != 0) throw std::runtime_error("test owner: pipe");
  s.thread = std::thread([&s, atoms, targets, answer] {
    Stream stream;
    while (true) {
      while (XPending(s.display) > 0) {
        XEvent event;
        XNextEvent(s.display, &event);
        if (answer == Answer::Never) continue;
        if (event.type == SelectionRequest) {
          const auto& request = event.xselectionrequest;
          {
            char* name = XGetAtomName(s.display, request.target);
            std::lock_guard lock(s.mutex);
            ++s.requested[name != nullptr ? name : ""];
            if (name != nullptr) XFree(name);
          }
          const auto offer =
              std::find_if(atoms.begin(), atoms.end(), [&](const auto& o) { return o.target == request.target; });
          const bool streams = answer == Answer::EndlessIncr || answer == Answer::Trickle;
          if (answer == Answer::TargetsOnly && request.target != targets) continue;
          if (streams && offer != atoms.end()) {
            stream = start_incr(s.display, request, *offer);
          } else {
            test_support::answer_selection_request(s.display, request, targets, atoms);
          }
        } else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete && stream.offer != nullptr &&
                   event.xproperty.window == stream.requestor && event.xproperty.atom == stream.property) {
          if (answer == Answer::Trickle) {
            stream.due = std::chrono::steady_clock::now() + kTrickleInterval;
          } else {
            write_chunk(s.display, stream, stream.offer->bytes);
            s.streamed += stream.offer->bytes.size();
          }
        }
      }
      int timeout = -1;
      if (stream.due) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= *stream.due) {
          stream.due.reset();
          const bool last = stream.chunks >= kTrickleChunks;
          write_chunk(s.display, stream, last ? std::string() : stream.offer->bytes);
          if (!last) s.streamed += stream.offer->bytes.size();
          if (last) stream = Stream{};
          continue;
        }
        timeout = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*stream.due - now).count());
      }
      pollfd fds[2] = {{ConnectionNumber(s.display), POLLIN, 0}, {s.stop_pipe[0], POLLIN, 0}};
      poll(fds, 2, timeout);
      if (fds[1].revents != 0) return;
    }
  });
}

std::uint64_t TestOwner::streamed_bytes() const { return state_->streamed; }

int TestOwner::requests(const std::string& target) const {
  std::lock_guard lock(state_->mutex);
  const auto it = state_->requested.find(target);
  return it == state_->requested.end() ? 0 : it->second;
}

TestOwner::~TestOwner() {
  State& s = *state_;
  [[maybe_unused]] auto n = write(s.stop_pipe[1], "x", 1);
  s.thread.join();
  XDestroyWindow(s.display, s.window);
  XCloseDisplay(s.display);
  close(s.stop_pipe[0]);
  close(s.stop_pipe[1]);
}

void request_from_vanishing_window(const std::string& target) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return;
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XConvertSelection(display, XInternAtom(display, "CLIPBOARD", False), XInternAtom(display, target.c_str(), False),
                    XInternAtom(display, "VANISHING_REPLY", False), window, CurrentTime);
  XDestroyWindow(display, window);
  XSync(display, False);
  XCloseDisplay(display);
}

unsigned long clipboard_owner() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return None;
  const Window owner = XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False));
  XCloseDisplay(display);
  return owner;
}

bool take_selection_in_a_burst(int times) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  const Window windows[2] = {XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0),
                             XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)};
  for (int i = 0; i < times; ++i) XSetSelectionOwner(display, clipboard, windows[i % 2], CurrentTime);
  XSync(display, False);
  XCloseDisplay(display);
  return true;
}

TestWindow::TestWindow(long pid, const std::string& instance, const std::string& wm_class, bool wait_mapped) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) throw std::runtime_error("test window: no display");
  display_ = display;
  window_ = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 200, 100, 0, 0, 0xFFFFFF);
  XChangeProperty(display, window_, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  XClassHint hint{const_cast<char*>(instance.c_str()), const_cast<char*>(wm_class.c_str())};
  XSetClassHint(display, window_, &hint);
  XSelectInput(display, window_, StructureNotifyMask);
  XMapWindow(display, window_);
  XSync(display, False);
  // Wait (a while) until the window is mapped, so that it can take the focus.
  for (int i = 0; wait_mapped && i < 500; ++i) {
    XEvent event;
    if (XCheckTypedWindowEvent(display, window_, MapNotify, &event)) break;
    usleep(10 * 1000);
  }
}

TestWindow::~TestWindow() {
  auto* display = static_cast<Display*>(display_);
  XDestroyWindow(display, window_);
  XCloseDisplay(display);
}

void TestWindow::make_active_on_root() {
  auto* display = static_cast<Display*>(display_);
  const long value = static_cast<long>(window_);
  XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_ACTIVE_WINDOW", False), XA_WINDOW, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
  XSync(display, False);
}

void TestWindow::unmap() {
  auto* display = static_cast<Display*>(display_);
  XUnmapWindow(display, window_);
  XSync(display, False);
}

unsigned long TestWindow::focused_window() {
  auto* display = static_cast<Display*>(display_);
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  return focus;
}

std::vector<unsigned long> root_window_property(const char* name) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return {};
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> result;
  if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, name, False), 0, 1024, False,
                         XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
      format == 32) {
    result.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
  }
  if (data != nullptr) XFree(data);
  XCloseDisplay(display);
  return result;
}

}  // namespace quorvane::platform::testing
