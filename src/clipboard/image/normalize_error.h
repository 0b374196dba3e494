#pragma once

#include <cstdint>
#include <string>

namespace quorvane::clipboard {

// Why an image could not be turned into a stored PNG.
struct NormalizeError {
  enum class Kind { Empty, TooLarge, InvalidImage };

  Kind kind = Kind::InvalidImage;
  // TooLarge only: width x height x 4, or the largest 64-bit value when that product does not fit.
  std::uint64_t byte_size = 0;

  static NormalizeError empty() { return {Kind::Empty, 0}; }
  static NormalizeError too_large(std::uint64_t byte_size) { return {Kind::TooLarge, byte_size}; }
  static NormalizeError invalid_image() { return {Kind::InvalidImage, 0}; }

  // "Empty", "TooLarge { byte_size: 123 }" or "InvalidImage", as the skip line shows it.
  std::string debug_text() const;

  bool operator==(const NormalizeError&) const = default;
};

}  // namespace quorvane::clipboard
