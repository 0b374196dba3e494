#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/invoke_payload.h"

namespace quorvane::commands {

using shell::InvokePayload;

template <class T>
using ArgResult = std::expected<T, std::string>;

// Reads one command's arguments by key. Every failure is the full answer text:
//   "invalid args `<key>` for command `<command>`: " followed by
//   "command <command> missing required key <key>" for a missing required key,
//   "command <command> expected a value for key <key> but the IPC call used a bytes payload" for any read of a
//   byte payload, or the JSON reader's message for a value of the wrong type. Arguments that could not be read
//   (shell::ArgumentsFault) fail every read with the fault's message, about the key the fault lies under.
// Optional arguments treat a missing key and JSON null alike. When the arguments are not a JSON object, every
// optional argument is absent and every required one missing.
class ArgReader {
 public:
  // Both referents must outlive the reader.
  ArgReader(std::string_view command, const InvokePayload& payload) : command_(command), payload_(payload) {}

  ArgResult<std::string> text(std::string_view key) const;
  ArgResult<std::optional<std::string>> optional_text(std::string_view key) const;
  ArgResult<std::optional<std::int64_t>> optional_integer(std::string_view key) const;
  ArgResult<bool> boolean(std::string_view key) const;
  ArgResult<std::optional<bool>> optional_boolean(std::string_view key) const;
  ArgResult<std::vector<std::string>> text_list(std::string_view key) const;
  // The record's JSON object, to be read further with json_read's field readers; `record_name` names it in a
  // type error ("struct SettingsPatch").
  ArgResult<nlohmann::json> record(std::string_view key, std::string_view record_name) const;

  // The answer text for `message` (a JSON reader message) about argument `key`.
  std::string invalid(std::string_view key, std::string_view message) const;

 private:
  // The value under `key`; nullptr when the key is missing or the arguments are not an object. Fails for a byte
  // payload.
  ArgResult<const nlohmann::json*> lookup(std::string_view key) const;
  std::string missing(std::string_view key) const;

  std::string_view command_;
  const InvokePayload& payload_;
};

}  // namespace quorvane::commands
