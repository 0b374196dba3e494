/*
 * Serves the clipboard from memory while the program owns it. A take stores offers, and each later
 * request is answered from them, either in one property write or as an INCR transfer that advances
 * whenever the requestor deletes the property. Transfers hold their own reference to the bytes, so
 * they outlive a new take or the loss of the selection. The event loop must feed in events and
 * call expire_transfers(), or abandoned transfers would stay.
 */
#include "platform/x11/selection_owner.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

#include "platform/shared/target_mapping.h"

namespace quorvane::platform::x11 {
using namespace shared;
namespace {

using Clock = EventLoop::Clock;

// How long take() waits for the server's timestamp before it fails.
constexpr auto kTimestampWait = std::chrono::milliseconds(1000);
// An outgoing INCR transfer whose requestor stops asking is dropped after this long.
constexpr auto kTransferIdle = std::chrono::seconds(10);
constexpr std::size_t kIncrThreshold = 256 * 1024;

}  // namespace

SelectionOwner::SelectionOwner(Display* display, Window window, const SelectionAtoms& atoms, AtomCache& cache,
                               EventLoop& events)
    : display_(display), window_(window), atoms_(atoms), cache_(cache), events_(events) {
  // Stay below the core request limit so that no property write depends on BIG-REQUESTS.
  const std::size_t request_bytes = static_cast<std::size_t>(XMaxRequestSize(display_)) * 4;
  // XMaxRequestSize counts 4-byte units, and 256 bytes are left for the request's header. With
  // 65535 units that is 262140 - 256 = 261884 bytes, just under the 262144 threshold, so 261884
  // becomes the chunk size.
  max_chunk_ = std::min(kIncrThreshold, request_bytes - 256);
}

bool SelectionOwner::handle_event(const XEvent& event) {
  switch (event.type) {
    case SelectionRequest:
      serve(event);
      return true;
    case SelectionClear:
      if (event.xselectionclear.selection == atoms_.clipboard && event.xselectionclear.window == window_) {
        // Running transfers are left alone and finish from their own buffers.
        owning_ = false;
        offers_.clear();
      }
      return true;
    case PropertyNotify:
      // The program's own chunk writes come back as PropertyNewValue. Answering those would
      // overwrite a chunk before the requestor has read it.
      if (event.xproperty.state != PropertyDelete) return false;
      continue_transfer(event.xproperty.window, event.xproperty.atom);
      return true;
    default:
      return false;
  }
}

// Every request gets a SelectionNotify. Its property stays None, which means refusal, unless one
// of the branches below has written data.
void SelectionOwner::serve(const XEvent& event) {
  const XSelectionRequestEvent& request = event.xselectionrequest;
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = display_;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.property = None;
  reply.time = request.time;
  // Requestors that name no property are obsolete clients; the target then serves as the property.
  const Atom property = request.property != None ? request.property : request.target;
  // Refuses requests dated before the program became owner: with owned_time_ 5000, a request at
  // 4990 is refused and one at 5000 is served.
  const bool current = request.time == CurrentTime || request.time >= owned_time_;
  if (request.selection == atoms_.clipboard && owning_ && current) {
    if (request.target == atoms_.targets) {
      // Xlib expects format 32 data as an array of long, even where long has 64 bits.
      std::vector<long> atoms = {static_cast<long>(atoms_.targets), static_cast<long>(atoms_.timestamp)};
      for (const auto& offer : offers_) atoms.push_back(static_cast<long>(offer.target));
      XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
      reply.property = property;
    } else if (request.target == atoms_.timestamp) {
      const long time = static_cast<long>(owned_time_);
      XChangeProperty(display_, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&time), 1);
      reply.property = property;
    } else {
      auto it =
          std::find_if(offers_.begin(), offers_.end(), [&](const Offer& o) { return o.target == request.target; });
      if (it != offers_.end()) {
        // Data of exactly max_chunk_ bytes still goes out in one write.
        if (it->bytes->size() > max_chunk_) {
          start_transfer(request.requestor, property, *it);
        } else {
          XChangeProperty(display_, request.requestor, property, it->type, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(it->bytes->data()),
                          static_cast<int>(it->bytes->size()));
        }
        reply.property = property;
      }
    }
  }
  // Sent after the property is written, so the requestor finds the data, or the INCR marker, when
  // the notice arrives.
  XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
}

void SelectionOwner::start_transfer(Window requestor, Atom property, const Offer& offer) {
  // A leftover transfer with the same window and property would be found first by
  // continue_transfer() and send old data.
  cancel_transfer(requestor, property);
  // Selected before the marker is written, so that its deletion cannot be missed. The program's
  // own window already has this mask.
  if (requestor != window_) XSelectInput(display_, requestor, PropertyChangeMask);
  const long size = static_cast<long>(offer.bytes->size());
  XChangeProperty(display_, requestor, property, atoms_.incr, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&size), 1);
  // No data is sent yet: the requestor's deletion of the INCR marker brings the first chunk.
  transfers_.push_back(Transfer{requestor, property, offer.type, offer.bytes, 0, Clock::now()});
}

void SelectionOwner::continue_transfer(Window window, Atom property) {
  auto it = std::find_if(transfers_.begin(), transfers_.end(),
                         [&](const Transfer& t) { return t.requestor == window && t.property == property; });
  if (it == transfers_.end()) return;
  // With 261884-byte chunks, 600000 bytes go out as 261884, 261884 and 76232, and the next
  // deletion gets n = 0. An event for an unknown pair has already returned above.
  const std::size_t n = std::min(max_chunk_, it->bytes->size() - it->offset);
  // The last chunk is the empty one that tells the requestor the transfer is complete.
  XChangeProperty(display_, it->requestor, it->property, it->type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(it->bytes->data() + it->offset), static_cast<int>(n));
  it->offset += n;
  it->last_activity = Clock::now();
  if (n == 0) forget_transfer(it);
}

// Leaves the requestor's event mask as it is: start_transfer() selects it again right away, and
// the reader passes the program's own window.
void SelectionOwner::cancel_transfer(Window window, Atom property) {
  std::erase_if(transfers_, [&](const Transfer& t) { return t.requestor == window && t.property == property; });
}

void SelectionOwner::expire_transfers() {
  const auto now = Clock::now();
  for (auto it = transfers_.begin(); it != transfers_.end();) {
    if (now - it->last_activity >= kTransferIdle) {
      forget_transfer(it);
      // The erase invalidated the iterator, so the scan starts over.
      it = transfers_.begin();
    } else {
      ++it;
    }
  }
}

// The transfer idle longest decides: last activity at 3 s and 7 s gives 13 s. Without transfers
// there is no time limit to report.
std::optional<Clock::time_point> SelectionOwner::next_expiry() const {
  if (transfers_.empty()) return std::nullopt;
  auto earliest = transfers_.front().last_activity;
  for (const auto& t : transfers_) earliest = std::min(earliest, t.last_activity);
  return earliest + kTransferIdle;
}

void SelectionOwner::forget_transfer(std::vector<Transfer>::iterator it) {
  // Copied first, because the erase invalidates `it`.
  const Window requestor = it->requestor;
  transfers_.erase(it);
  const bool still_used =
      std::any_of(transfers_.begin(), transfers_.end(), [&](const Transfer& t) { return t.requestor == requestor; });
  // Events are turned off only after the window's last transfer, since another one may still
  // depend on its deletions. The program's own window must keep its mask for probes and reads.
  if (requestor != window_ && !still_used) XSelectInput(display_, requestor, NoEventMask);
}

// Other events are dispatched during the wait, so requests may be served from the old offers
// meanwhile.
std::optional<Time> SelectionOwner::server_time() {
  // Appending nothing to a property still makes the server report the change, with its current time.
  const unsigned char nothing = 0;
  XChangeProperty(display_, window_, atoms_.time_probe, XA_INTEGER, 8, PropModeAppend, &nothing, 0);
  XEvent event;
  const bool got = events_.wait_for_event(
      [&](const XEvent& e) {
        return e.type == PropertyNotify && e.xproperty.window == window_ && e.xproperty.atom == atoms_.time_probe;
      },
      Clock::now() + kTimestampWait, event);
  if (!got) return std::nullopt;
  return event.xproperty.time;
}

bool SelectionOwner::take(const Contents& contents) {
  // Built aside, so that a failed take leaves the current offers untouched.
  std::vector<Offer> offers;
  for (const auto& [name, bytes] : contents) {
    offers.push_back(Offer{cache_.intern(name), cache_.intern(reply_type_for_target(name)), bytes});
  }
  const auto time = server_time();
  if (!time) return false;
  XSetSelectionOwner(display_, atoms_.clipboard, window_, *time);
  // XSetSelectionOwner reports no result, and the server ignores a timestamp older than the last
  // ownership change, so the owner is asked for.
  if (XGetSelectionOwner(display_, atoms_.clipboard) != window_) return false;
  // No event is dispatched between the ownership request and these assignments, so requests to the
  // new owner are met with the new offers.
  offers_ = std::move(offers);
  owning_ = true;
  owned_time_ = *time;
  return true;
}

}  // namespace quorvane::platform::x11
