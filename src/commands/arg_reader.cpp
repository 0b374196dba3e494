/*
 * Turns a command's payload into typed arguments or a finished error text. Each public reader
 * looks its key up once and hands the result, with a matching json_read function, to one of two
 * shared templates, which differ in how they treat a missing key and JSON null. Errors travel as
 * plain strings, so a caller can answer with them unchanged.
 */
#include "commands/arg_reader.h"

#include <fmt/format.h>

#include "commands/json_read.h"

namespace quorvane::commands {
namespace {

// Reads a required argument: a missing key is the missing-key error, anything else goes to `read`.
template <class T, class ReadFn>
ArgResult<T> required(const ArgReader& reader, ArgResult<const nlohmann::json*> found, std::string_view key,
                      std::string missing_text, ReadFn read) {
  if (!found) return std::unexpected(std::move(found.error()));
  // A null pointer means that the key is absent. A key holding JSON null has a non-null pointer,
  // goes on to `read` and is judged there as a value.
  if (*found == nullptr) return std::unexpected(std::move(missing_text));
  auto value = read(**found);
  if (!value) return std::unexpected(reader.invalid(key, value.error().message()));
  return std::move(*value);
}

// The outer result carries the failure and the inner optional the absence, so a value of the wrong
// type is still an error and never passes for a missing argument.
template <class T, class ReadFn>
ArgResult<std::optional<T>> optional(const ArgReader& reader, ArgResult<const nlohmann::json*> found,
                                     std::string_view key, ReadFn read) {
  if (!found) return std::unexpected(std::move(found.error()));
  if (*found == nullptr || (*found)->is_null()) return std::optional<T>();
  auto value = read(**found);
  if (!value) return std::unexpected(reader.invalid(key, value.error().message()));
  return std::optional<T>(std::move(*value));
}

}  // namespace

std::string ArgReader::invalid(std::string_view key, std::string_view message) const {
  return fmt::format("invalid args `{}` for command `{}`: {}", key, command_, message);
}

// For key "id" of command "get_item" the whole text is "invalid args `id` for command `get_item`:
// command get_item missing required key id".
std::string ArgReader::missing(std::string_view key) const {
  return invalid(key, fmt::format("command {} missing required key {}", command_, key));
}

// The pointer leads into the payload itself, so it is good only while the payload lives unchanged.
ArgResult<const nlohmann::json*> ArgReader::lookup(std::string_view key) const {
  if (const auto* fault = std::get_if<shell::ArgumentsFault>(&payload_)) {
    // A fault that names no key is reported under the key being asked for.
    return std::unexpected(invalid(fault->key.empty() ? key : std::string_view(fault->key), fault->message));
  }
  const auto* json = std::get_if<nlohmann::json>(&payload_);
  if (json == nullptr) {
    return std::unexpected(invalid(
        key,
        fmt::format("command {} expected a value for key {} but the IPC call used a bytes payload", command_, key)));
  }
  if (!json->is_object()) return nullptr;
  auto it = json->find(key);
  if (it == json->end()) return nullptr;
  return &*it;
}

ArgResult<std::string> ArgReader::text(std::string_view key) const {
  return required<std::string>(*this, lookup(key), key, missing(key), json_read::string);
}

ArgResult<std::optional<std::string>> ArgReader::optional_text(std::string_view key) const {
  return optional<std::string>(*this, lookup(key), key, json_read::string);
}

ArgResult<std::optional<std::int64_t>> ArgReader::optional_integer(std::string_view key) const {
  return optional<std::int64_t>(*this, lookup(key), key, json_read::int64);
}

ArgResult<bool> ArgReader::boolean(std::string_view key) const {
  return required<bool>(*this, lookup(key), key, missing(key), json_read::boolean);
}

ArgResult<std::optional<bool>> ArgReader::optional_boolean(std::string_view key) const {
  return optional<bool>(*this, lookup(key), key, json_read::boolean);
}

ArgResult<std::vector<std::string>> ArgReader::text_list(std::string_view key) const {
  return required<std::vector<std::string>>(*this, lookup(key), key, missing(key), json_read::string_list);
}

ArgResult<nlohmann::json> ArgReader::record(std::string_view key, std::string_view record_name) const {
  return required<nlohmann::json>(*this, lookup(key), key, missing(key),
                                  [record_name](const nlohmann::json& value) -> Result<nlohmann::json> {
                                    auto object = json_read::record(value, record_name);
                                    if (!object) return fail(std::move(object.error()));
                                    // Copies the object out of the payload, so the caller's record
                                    // does not depend on it.
                                    return **object;
                                  });
}

}  // namespace quorvane::commands
