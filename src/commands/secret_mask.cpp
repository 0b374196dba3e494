/*
 * Shortens a secret for display and offers that as a command; the cuts are made at character
 * offsets rather than byte counts, so that no UTF-8 sequence is split.
 */
#include "commands/secret_mask.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "core/unicode_whitespace.h"

namespace quorvane::commands {

namespace {

constexpr std::string_view kBullets = "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022";
constexpr std::size_t kShortSecret = 10;
constexpr std::size_t kSeparatorWindow = 12;
constexpr std::size_t kMinBeginning = 4;
constexpr std::size_t kMaxBeginning = 12;
constexpr std::size_t kEnding = 4;

// The byte offset of every character of valid UTF-8 `text`, and its size as the last entry.
std::vector<std::size_t> character_offsets(std::string_view text) {
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A byte of the form 10xxxxxx continues a character, so the other bytes mark where one starts.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) offsets.push_back(i);
  }
  offsets.push_back(text.size());
  return offsets;
}

void run_mask_secret_text(CommandCall& call) {
  auto text = call.arg(call.args().text("text"));
  if (!text) return;
  call.resolve(nlohmann::json(mask_secret_text(*text)));
}

constexpr CommandEntry kSecretMaskCommands[] = {
    {"mask_secret_text", run_mask_secret_text},
};

}  // namespace

std::string mask_secret_text(std::string_view text) {
  const std::string_view secret = trim_unicode_whitespace(text);
  const std::vector<std::size_t> offsets = character_offsets(secret);
  const std::size_t length = offsets.size() - 1;
  if (length <= kShortSecret) return std::string(kBullets);

  std::size_t beginning = kMinBeginning;
  // Searches backwards from the twelfth character at most, so the last separator in the window
  // wins: "sk-proj-abcdefgh" finds the "-" at index 7, keeps 8 characters and shows "sk-proj-",
  // the bullets and "efgh".
  for (std::size_t i = std::min(length, kSeparatorWindow); i-- > 0;) {
    const char c = secret[offsets[i]];
    if (c == '-' || c == '_') {
      beginning = std::clamp(i + 1, kMinBeginning, kMaxBeginning);
      break;
    }
  }
  // Keeps beginning and ending from overlapping: of 11 characters at most 7 lead. The subtraction
  // cannot wrap, because short secrets have returned above.
  beginning = std::min(beginning, length - kEnding);

  std::string masked(secret.substr(0, offsets[beginning]));
  masked += kBullets;
  masked += secret.substr(offsets[length - kEnding]);
  return masked;
}

CommandTable secret_mask_commands() { return kSecretMaskCommands; }

}  // namespace quorvane::commands
