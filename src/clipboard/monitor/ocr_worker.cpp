#include "clipboard/monitor/ocr_worker.h"

#include "clipboard/secret_detector.h"
#include "core/unicode_whitespace.h"
#include "core/utf8.h"
#include "image_bridge.h"
#include "persistence/repository.h"

namespace quorvane::clipboard::monitor {

std::optional<std::string> recognize_with_image_bridge(std::span<const std::uint8_t> png) {
  char* text = tillmere_ocr_png(png.data(), png.size());
  if (text == nullptr) return std::nullopt;
  std::string owned = to_valid_utf8(text);
  tillmere_ocr_free(text);
  return owned;
}

void run_ocr_job(persistence::DbState& db, const std::function<void(const nlohmann::ordered_json&)>& emit,
                 const RecognizeText& recognize, const OcrJob& job) {
  if (job.png.empty()) return;
  const auto text = recognize(job.png);
  if (!text || trim_unicode_whitespace(*text).empty()) return;

  auto guard = db.lock();
  if (!guard) return;
  const auto stored = persistence::store_ocr_text(guard->connection(), job.item_id, *text);
  if (!stored || !*stored) return;
  // A picture of a secret is a secret: the item expires as a copied one would.
  if (const auto kind = detect_secret(*text))
    (void)persistence::mark_item_secret(guard->connection(), job.item_id, *kind);

  nlohmann::ordered_json payload;
  payload["id"] = job.item_id;
  payload["ocr"] = true;
  emit(payload);
}

}  // namespace quorvane::clipboard::monitor
