#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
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
// item sensitive with that kind (mark_item_secret). Text that is only white space, a deleted item or any failure
// stores nothing and emits nothing.
void run_ocr_job(persistence::DbState& db, const std::function<void(const nlohmann::ordered_json&)>& emit,
                 const RecognizeText& recognize, const OcrJob& job);

}  // namespace quorvane::clipboard::monitor
