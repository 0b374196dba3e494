#include "text_recognition.h"

#include "recognition_image.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace quorvane::native {
namespace {

// Screen text is laid out at about 96 dots per inch; telling Tesseract so spares it the estimate.
constexpr int kScreenDpi = 96;
// Photographs and textures read as scraps of "text". Measured on rendered UI text and on photo-like images:
// real lines rate 70 to 97 (0..100), scraps mostly below 40 and rarely above 55 unless they hold no letter
// or digit at all ("=-", ":").
constexpr float kMinLineConfidence = 50.0f;

// Leptonica reports to stderr by default ("Info in pixReadStreamPng: ...", "Error in pixReadMem: ..."); every
// failure already comes back to us as a null result.
void silence_leptonica() {
  static std::once_flag once;
  std::call_once(once, [] { setMsgSeverity(L_SEVERITY_NONE); });
}

// Tesseract's parameters are partly process-wide ("debug_file", and whatever the language data's configuration
// sets), and Init writes them: engines are initialised one at a time, and the message file, which sends what
// Tesseract says while loading and recognising to /dev/null, is set once before the first of them. Recognition
// itself runs in parallel.
bool init_engine(tesseract::TessBaseAPI& api) {
  static std::mutex init_mutex;
  static bool messages_silenced = false;
  const std::lock_guard lock(init_mutex);
  if (!messages_silenced) messages_silenced = tesseract::TessBaseAPI().SetVariable("debug_file", "/dev/null");
  return api.Init(nullptr, "eng", tesseract::OEM_DEFAULT) == 0;
}

std::string_view without_trailing_space(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
    line.remove_suffix(1);
  }
  return line;
}

bool has_letter_or_digit(std::string_view line) {
  return std::any_of(line.begin(), line.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

std::optional<std::string> read_lines(tesseract::TessBaseAPI& api) {
  std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
  if (!it) return std::nullopt;
  std::string text;
  do {
    if (it->Empty(tesseract::RIL_TEXTLINE)) continue;
    if (it->Confidence(tesseract::RIL_TEXTLINE) < kMinLineConfidence) continue;
    std::unique_ptr<char[]> line(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
    if (!line) continue;
    const std::string_view kept = without_trailing_space(line.get());
    if (!has_letter_or_digit(kept)) continue;
    if (!text.empty()) text += '\n';
    text += kept;
  } while (it->Next(tesseract::RIL_TEXTLINE));
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace

std::optional<std::string> recognise_text(std::span<const std::uint8_t> encoded) {
  if (encoded.empty()) return std::nullopt;
  silence_leptonica();
  PixPtr decoded(pixReadMem(encoded.data(), encoded.size()));
  if (!decoded) return std::nullopt;
  std::optional<RecognitionImage> image = prepare_for_recognition(decoded.get());
  decoded.reset();
  if (!image) return std::nullopt;

  tesseract::TessBaseAPI api;
  if (!init_engine(api)) return std::nullopt;
  api.SetPageSegMode(tesseract::PSM_AUTO);
  api.SetImage(image->pix.get());
  api.SetSourceResolution(kScreenDpi * image->scale);
  if (api.Recognize(nullptr) != 0) return std::nullopt;
  std::optional<std::string> text = read_lines(api);
  api.End();
  return text;
}

}  // namespace quorvane::native
