/*
 * Hashes a payload together with its kind, so equal bytes of different kinds get different hashes.
 * The zero byte marks where the kind ends: without it, "ab" + "c" and "a" + "bc" would hash alike.
 */
#include "clipboard/content_hash.h"

#include "core/sha256.h"

namespace quorvane::clipboard {

std::string compute_content_hash(std::string_view kind_name, std::span<const std::uint8_t> payload) {
  Sha256 hasher;
  hasher.update(kind_name).update(std::string_view("\0", 1)).update(payload);
  return hasher.finish_hex();
}

std::string compute_content_hash(std::string_view kind_name, std::string_view payload) {
  Sha256 hasher;
  hasher.update(kind_name).update(std::string_view("\0", 1)).update(payload);
  return hasher.finish_hex();
}

}  // namespace quorvane::clipboard
