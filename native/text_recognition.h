// Text recognition with Tesseract on screenshots and other encoded images.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quorvane::native {

// Decodes `encoded` (any format Leptonica reads) and returns the recognised lines, in reading order, joined
// by "\n", with empty lines dropped. Nothing when the data does not decode, no text is found, or Tesseract
// fails. Builds its own engine, so concurrent calls are safe. May throw std::bad_alloc.
std::optional<std::string> recognise_text(std::span<const std::uint8_t> encoded);

}  // namespace quorvane::native
