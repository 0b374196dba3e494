#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/x11/atom_cache.h"
#include "platform/x11/event_loop.h"
#include "platform/x11/x11_forward.h"

namespace quorvane::platform::x11 {

// What one write serves: each target with its bytes; targets with the same bytes share one buffer.
using Contents = std::vector<std::pair<std::string_view, std::shared_ptr<const std::string>>>;

// The program as owner of CLIPBOARD: takes the selection with a server timestamp, answers TARGETS, TIMESTAMP and
// the written targets, and sends data above one request's size through INCR. Used by the service thread only.
class SelectionOwner {
 public:
  SelectionOwner(Display* display, Window window, const SelectionAtoms& atoms, AtomCache& cache, EventLoop& events);

  // Owns CLIPBOARD and serves `contents` from now on (empty: nothing but TARGETS and TIMESTAMP). False when no
  // timestamp came or the server gave the selection to someone else.
  bool take(const Contents& contents);

  // Handles SelectionRequest, SelectionClear and the PropertyNotify deletions that ask for the next chunk of a
  // transfer; true when the event was one of these.
  bool handle_event(const XEvent& event);

  // Drops outgoing transfers whose requestor stopped asking, and says when the next one would fall due.
  void expire_transfers();
  std::optional<EventLoop::Clock::time_point> next_expiry() const;
  // Forgets a transfer into `property` of `window` (the program reuses its own reply property for every read).
  void cancel_transfer(Window window, Atom property);

 private:
  struct Offer {
    Atom target;
    Atom type;  // of the reply property
    std::shared_ptr<const std::string> bytes;
  };
  // An outgoing INCR transfer: the requestor asks for each next chunk by deleting the property.
  struct Transfer {
    Window requestor;
    Atom property;
    Atom type;
    std::shared_ptr<const std::string> bytes;
    std::size_t offset;
    EventLoop::Clock::time_point last_activity;
  };

  void serve(const XEvent& request);
  void start_transfer(Window requestor, Atom property, const Offer& offer);
  void continue_transfer(Window window, Atom property);
  void forget_transfer(std::vector<Transfer>::iterator it);
  std::optional<Time> server_time();

  Display* display_;
  Window window_;
  SelectionAtoms atoms_;
  AtomCache& cache_;
  EventLoop& events_;
  std::size_t max_chunk_;

  bool owning_ = false;
  Time owned_time_ = 0;
  std::vector<Offer> offers_;
  std::vector<Transfer> transfers_;
};

}  // namespace quorvane::platform::x11
