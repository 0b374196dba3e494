#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "persistence/db_state.h"

namespace quorvane::clipboard::monitor {

inline constexpr const char* kOcrThreadName = "quorvane-ocr";

// One image whose text is to be recognised: the item it belongs to and its stored PNG.
struct OcrJob {
  std::string item_id;
  std::vector<std::uint8_t> png;
};

// Recognises the text in PNG bytes; nothing when no text was found or the image cannot be read.
using RecognizeText = std::function<std::optional<std::string>(std::span<const std::uint8_t> png)>;

// The text the native image bridge recognises, made valid UTF-8.
std::optional<std::string> recognize_with_image_bridge(std::span<const std::uint8_t> png);

// Recognises the job's text without any lock, then stores it in the item's `ocr_text` and emits
// {"id": .., "ocr": true} with the store lock held; a text in which the secret detector finds a secret makes the
// item sensitive with that kind (mark_item_secret). A recognition without text (none found, only white space, no
// image bytes) stores the empty text, the record that it ran, and emits nothing; so does nothing for a deleted
// item or when the store cannot be locked.
void run_ocr_job(persistence::DbState& db, const std::function<void(const nlohmann::ordered_json&)>& emit,
                 const RecognizeText& recognize, const OcrJob& job);

inline constexpr const char* kOcrBacklogThreadName = "quorvane-reocr";

// Recognises, one after another and as run_ocr_job does, the images stored before `created_before` whose
// recognition never finished (cut by a crash or a kill), each read from its file under `data_dir`; a file that
// cannot be read records the empty text, so that no image is taken up again at a later start. `after_each` runs
// after each image with its id. Takes the store lock only for the list and for each store.
void recognise_unfinished_images(persistence::DbState& db, const std::filesystem::path& data_dir,
                                 std::string_view created_before,
                                 const std::function<void(const nlohmann::ordered_json&)>& emit,
                                 const RecognizeText& recognize,
                                 const std::function<void(const std::string& item_id)>& after_each);

}  // namespace quorvane::clipboard::monitor
