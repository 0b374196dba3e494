#include "core/unicode_whitespace.h"

#include <cstdint>

namespace quorvane {

bool is_unicode_whitespace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

namespace {

// White space code points are at most three bytes long in UTF-8, so only those forms are decoded.
// Gives the code point at `pos` and its length, or length 0 for anything that is not white space.
std::size_t whitespace_length_at(std::string_view s, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  const std::uint8_t b0 = byte(pos);
  if (b0 < 0x80) return is_unicode_whitespace(b0) ? 1 : 0;
  if ((b0 & 0xE0) == 0xC0 && pos + 1 < s.size() && (byte(pos + 1) & 0xC0) == 0x80) {
    const char32_t c = (char32_t(b0 & 0x1F) << 6) | (byte(pos + 1) & 0x3F);
    return c >= 0x80 && is_unicode_whitespace(c) ? 2 : 0;
  }
  if ((b0 & 0xF0) == 0xE0 && pos + 2 < s.size() && (byte(pos + 1) & 0xC0) == 0x80 && (byte(pos + 2) & 0xC0) == 0x80) {
    const char32_t c = (char32_t(b0 & 0x0F) << 12) | (char32_t(byte(pos + 1) & 0x3F) << 6) | (byte(pos + 2) & 0x3F);
    return c >= 0x800 && is_unicode_whitespace(c) ? 3 : 0;
  }
  return 0;
}

// Start of the UTF-8 sequence that ends at `end` (exclusive), stepping back over continuation bytes.
std::size_t sequence_start_before(std::string_view s, std::size_t end) {
  std::size_t start = end - 1;
  while (start > 0 && end - start < 3 && (static_cast<std::uint8_t>(s[start]) & 0xC0) == 0x80) --start;
  return start;
}

}  // namespace

std::string_view trim_unicode_whitespace(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t len = whitespace_length_at(text, begin);
    if (len == 0) break;
    begin += len;
  }
  std::size_t end = text.size();
  while (end > begin) {
    const std::size_t start = sequence_start_before(text, end);
    if (start < begin || whitespace_length_at(text, start) != end - start) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

}  // namespace quorvane
