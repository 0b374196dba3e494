#pragma once

#include <X11/Xlib.h>

#include <span>
#include <string>

namespace quorvane::test_support {

struct SelectionOffer {
  Atom target;
  std::string bytes;
};

// Tells the requestor of `request` that its answer is in `property` (None: refused).
void notify_requestor(Display* display, const XSelectionRequestEvent& request, Atom property);

// Answers one SelectionRequest the way a plain clipboard owner does: TARGETS lists `targets` and every offer,
// an offered target gets its bytes in one property, anything else is refused.
void answer_selection_request(Display* display, const XSelectionRequestEvent& request, Atom targets,
                              std::span<const SelectionOffer> offers);

}  // namespace quorvane::test_support
