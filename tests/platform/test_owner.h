#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quorvane::platform::testing {

using Offers = std::vector<std::pair<std::string, std::string>>;

// How a TestOwner answers.
enum class Answer {
  Whole,        // TARGETS, and each offer in one property (small data only)
  Never,        // nothing at all: a hung owner
  EndlessIncr,  // TARGETS, and each offer through INCR in chunks of its bytes that never end
  TargetsOnly,  // TARGETS, and no offer ever: an owner that lists what it never gives
  Trickle,      // TARGETS, and each offer through INCR, one chunk of its bytes every 300 ms, 10 in all
};

// Another client owning CLIPBOARD, on a connection and thread of its own.
class TestOwner {
 public:
  explicit TestOwner(Offers offers, Answer answer = Answer::Whole);
  ~TestOwner();

  // The bytes of the INCR chunks written so far; each chunk is written once the one before was taken.
  std::uint64_t streamed_bytes() const;
  // How often `target` was asked for so far (TARGETS included).
  int requests(const std::string& target) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Asks for the CLIPBOARD target from a window that is destroyed before any answer can arrive.
void request_from_vanishing_window(const std::string& target);

// The window that owns CLIPBOARD now, as the server answers (0: none).
unsigned long clipboard_owner();

// Another client takes CLIPBOARD `times` times in a row, alternating between two windows of its own, and quits:
// `times` + 1 owner changes. False when no connection could be opened.
bool take_selection_in_a_burst(int times);

// The items of a root window property of type WINDOW (empty when unset).
std::vector<unsigned long> root_window_property(const char* name);

// A mapped top-level window with _NET_WM_PID and WM_CLASS set, on a connection of its own.
class TestWindow {
 public:
  // Without a window manager, waits until the window is mapped; with one, `wait_mapped` is false and the test
  // waits on the window manager's properties instead.
  TestWindow(long pid, const std::string& instance, const std::string& wm_class, bool wait_mapped = true);
  ~TestWindow();
  unsigned long id() const { return window_; }
  // Names this window in the root's _NET_ACTIVE_WINDOW, as a window manager would.
  void make_active_on_root();
  // Takes the window off the screen; it stays named wherever it was named.
  void unmap();
  // The window that has the input focus, and the root's _NET_ACTIVE_WINDOW (0 when unset).
  unsigned long focused_window();

 private:
  void* display_;
  unsigned long window_;
};

}  // namespace quorvane::platform::testing
