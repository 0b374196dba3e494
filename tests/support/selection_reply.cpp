/*
 * Answers X11 selection requests in two steps: the data is stored in a property on the requestor's
 * window, then a SelectionNotify event names that property. The order matters, because the
 * requestor may read the property as soon as the event arrives.
 */
#include "support/selection_reply.h"

#include <X11/Xatom.h>

#include <vector>

namespace quorvane::test_support {

void notify_requestor(Display* display, const XSelectionRequestEvent& request, Atom property) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.time = request.time;
  reply.property = property;
  XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  // XSendEvent() only queues the event; without the flush the requestor could go on waiting.
  XFlush(display);
}

void answer_selection_request(Display* display, const XSelectionRequestEvent& request, Atom targets,
                              std::span<const SelectionOffer> offers) {
  // Stays None when no offer matches, which tells the requestor that it was refused.
  Atom answered = None;
  // Clients from before ICCCM 2 may name no property: the target's name then serves as one.
  const Atom property = request.property == None ? request.target : request.property;
  if (request.target == targets) {
    std::vector<Atom> list{targets};
    for (const SelectionOffer& offer : offers) list.push_back(offer.target);
    // Xlib takes format 32 data as an array of longs, which is what Atom is, so the list can be
    // passed as it stands.
    XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(list.data()), static_cast<int>(list.size()));
    answered = property;
  } else {
    for (const SelectionOffer& offer : offers) {
      // If two offers share a target, the first one wins.
      if (offer.target != request.target) continue;
      XChangeProperty(display, request.requestor, property, offer.target, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offer.bytes.data()), static_cast<int>(offer.bytes.size()));
      answered = property;
      break;
    }
  }
  notify_requestor(display, request, answered);
}

}  // namespace quorvane::test_support
