#include "image_bridge.h"

#include "file_thumbnail.h"
#include "text_recognition.h"

#include <cstdlib>
#include <cstring>

extern "C" {

char* tillmere_ocr_png(const uint8_t* bytes, size_t length) {
  if (bytes == nullptr || length == 0) return nullptr;
  try {
    const std::optional<std::string> text = quorvane::native::recognise_text({bytes, length});
    if (!text || text->empty()) return nullptr;
    char* copy = static_cast<char*>(std::malloc(text->size() + 1));
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, text->c_str(), text->size() + 1);
    return copy;
  } catch (...) {
    return nullptr;
  }
}

void tillmere_ocr_free(char* text) { std::free(text); }

uint8_t* tillmere_file_preview_png(const char* path, size_t* out_length, double width, double height) {
  if (path == nullptr || out_length == nullptr) return nullptr;
  *out_length = 0;
  try {
    const std::optional<quorvane::native::Bytes> png = quorvane::native::file_preview_png(path, width, height);
    if (!png || png->empty()) return nullptr;
    auto* copy = static_cast<uint8_t*>(std::malloc(png->size()));
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, png->data(), png->size());
    *out_length = png->size();
    return copy;
  } catch (...) {
    *out_length = 0;
    return nullptr;
  }
}

void tillmere_png_free(uint8_t* bytes) { std::free(bytes); }

}  // extern "C"
