#include "core/utf8.h"

#include <cstdint>
#include <cstring>

namespace quorvane {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the valid sequence at `i`, or 0 with `invalid_length` set to the maximal invalid subpart.
std::size_t valid_sequence_length(std::string_view s, std::size_t i, std::size_t& invalid_length) {
  const auto at = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
  const std::uint8_t b0 = at(i);
  invalid_length = 1;
  if (b0 < 0x80) return 1;
  std::size_t need;
  std::uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 3;
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 4;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k < need; ++k) {
    if (i + k >= s.size()) return 0;
    const std::uint8_t b = at(i + k);
    const bool ok = k == 1 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
    if (!ok) return 0;
    invalid_length = k + 1;
  }
  return need;
}

// Offset of the first byte that starts no valid sequence; the size when all of `s` is valid.
std::size_t first_invalid(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    // Most text is ASCII: eight bytes at a time while none has its high bit set.
    while (i + 8 <= s.size()) {
      std::uint64_t word;
      std::memcpy(&word, s.data() + i, 8);
      if ((word & 0x8080808080808080ULL) != 0) break;
      i += 8;
    }
    if (i == s.size()) break;
    std::size_t invalid = 0;
    const std::size_t len = valid_sequence_length(s, i, invalid);
    if (len == 0) return i;
    i += len;
  }
  return s.size();
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) { return first_invalid(bytes) == bytes.size(); }

std::string to_valid_utf8(std::string_view bytes) {
  std::size_t i = first_invalid(bytes);
  if (i == bytes.size()) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 2);
  out.append(bytes.substr(0, i));
  while (i < bytes.size()) {
    std::size_t invalid = 0;
    const std::size_t len = valid_sequence_length(bytes, i, invalid);
    if (len > 0) {
      out.append(bytes.substr(i, len));
      i += len;
    } else {
      out.append(kReplacement);
      i += invalid;
    }
  }
  return out;
}

}  // namespace quorvane
