/*
 * Compares by division, since multiplying the input size by the ratio could overflow.
 */
#include "clipboard/image/decode_limits.h"

namespace quorvane::clipboard {

bool input_can_hold(std::uint64_t decoded_bytes, std::size_t encoded_bytes, std::uint64_t max_ratio) {
  return decoded_bytes / max_ratio <= encoded_bytes;
}

}  // namespace quorvane::clipboard
