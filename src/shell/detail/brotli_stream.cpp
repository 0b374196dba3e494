/*
 * Decompresses a whole in-memory brotli stream through a 64 KiB stack buffer, appending each piece
 * to the result until the decoder reports success or a failure.
 */
#include "shell/detail/brotli_stream.h"

#include <memory>

#include <brotli/decode.h>

namespace quorvane::shell {

std::expected<std::vector<std::uint8_t>, std::string> brotli_decompress(std::span<const std::uint8_t> stream) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return std::unexpected(std::string("brotli decoder unavailable"));
  std::vector<std::uint8_t> out;
  out.reserve(stream.size() * 4 + 64);
  std::size_t available_in = stream.size();
  const std::uint8_t* next_in = stream.data();
  std::uint8_t buffer[1 << 16];
  for (;;) {
    std::size_t available_out = sizeof buffer;
    std::uint8_t* next_out = buffer;
    const BrotliDecoderResult result =
        BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    // Must run before the result is looked at: the successful last call and the calls that stop
    // for a full buffer both leave bytes here.
    out.insert(out.end(), buffer, next_out);
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // The decoder stops at the stream's own end, so a 100-byte input whose stream ends after
        // 90 bytes leaves 10 here and is refused.
        if (available_in != 0) return std::unexpected(std::string("brotli stream has trailing bytes"));
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        continue;
      // The whole input was offered in the first call, so a wish for more means the stream was cut
      // short.
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        return std::unexpected(std::string("brotli stream truncated"));
      case BROTLI_DECODER_RESULT_ERROR:
      default:
        return std::unexpected(std::string("brotli stream corrupt: ") +
                               BrotliDecoderErrorString(BrotliDecoderGetErrorCode(decoder.get())));
    }
  }
}

}  // namespace quorvane::shell
