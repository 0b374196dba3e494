#pragma once

#include <X11/Xlib.h>

#include <span>
#include <string>

namespace quorvane::test_support {

struct SelectionOffer {
  Atom target;
  std::string bytes;
};

// Answers one SelectionRequest the way a plain clipboard owner does: TARGETS lists `targets` and every offer,
// an offered target gets its bytes in one property, anything else is refused.
void answer_selection_request(Display* display, const XSelectionRequestEvent& request, Atom targets,
                              std::span<const SelectionOffer> offers);

}  // namespace quorvane::test_support
