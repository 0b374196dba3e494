/*
 * Compresses a text in one call into a buffer sized for the worst case.
 */
#include "support/brotli_text.h"

#include <brotli/encode.h>

namespace quorvane::test_support {

std::vector<std::uint8_t> brotli_compressed(std::string_view text) {
  std::size_t size = BrotliEncoderMaxCompressedSize(text.size()) + 64;
  std::vector<std::uint8_t> out(size);
  // `size` goes in as the buffer's capacity and comes back as the compressed length.
  BrotliEncoderCompress(5, 22, BROTLI_MODE_TEXT, text.size(), reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                        out.data());
  out.resize(size);
  return out;
}

}  // namespace quorvane::test_support
