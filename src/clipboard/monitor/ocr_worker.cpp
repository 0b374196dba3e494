#include "clipboard/monitor/ocr_worker.h"

#include "clipboard/secret_detector.h"
#include "core/unicode_whitespace.h"
#include "core/utf8.h"
#include "core/whole_file.h"
#include "image_bridge.h"
#include "persistence/image_files.h"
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
  std::optional<std::string> text;
  if (!job.png.empty()) text = recognize(job.png);
  if (text && trim_unicode_whitespace(*text).empty()) text.reset();

  auto guard = db.lock();
  if (!guard) return;
  const auto stored = persistence::store_ocr_text(guard->connection(), job.item_id, text.value_or(""));
  if (!stored || !*stored || !text) return;
  // A picture of a secret is a secret: the item expires as a copied one would.
  if (const auto kind = detect_secret(*text))
    (void)persistence::mark_item_secret(guard->connection(), job.item_id, *kind);

  nlohmann::ordered_json payload;
  payload["id"] = job.item_id;
  payload["ocr"] = true;
  emit(payload);
}

void recognise_unfinished_images(persistence::DbState& db, const std::filesystem::path& data_dir,
                                 std::string_view created_before,
                                 const std::function<void(const nlohmann::ordered_json&)>& emit,
                                 const RecognizeText& recognize,
                                 const std::function<void(const std::string& item_id)>& after_each) {
  std::vector<persistence::StoredImage> images;
  {
    auto guard = db.lock();
    if (!guard) return;
    auto listed = persistence::list_unrecognised_images(guard->connection(), created_before);
    if (!listed) return;
    images = std::move(*listed);
  }
  for (auto& image : images) {
    OcrJob job{std::move(image.id), {}};
    if (persistence::validate_image_path(image.image_path)) {
      if (auto png = read_whole_file(data_dir / image.image_path)) job.png = std::move(*png);
    }
    run_ocr_job(db, emit, recognize, job);
    after_each(job.item_id);
  }
}

}  // namespace quorvane::clipboard::monitor
