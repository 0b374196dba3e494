/*
 * Formats an error as text, with the byte count shown for TooLarge alone.
 */
#include "clipboard/image/normalize_error.h"

namespace quorvane::clipboard {

std::string NormalizeError::debug_text() const {
  switch (kind) {
    case Kind::Empty:
      return "Empty";
    case Kind::TooLarge:
      return "TooLarge { byte_size: " + std::to_string(byte_size) + " }";
    case Kind::InvalidImage:
      // Leaves the switch so that every path returns a string.
      break;
  }
  return "InvalidImage";
}

}  // namespace quorvane::clipboard
