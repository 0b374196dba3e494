#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/result.h"

// Typed reads of one JSON value, failing with an invalid-input error whose message is the JSON reader's
// ("invalid type: string \"true\", expected a boolean"). The command argument reader and the readers of record
// arguments share them and build their answer text around that message.

namespace quorvane::commands::json_read {

// How a value appears in a message: "null", "boolean `true`", "integer `5`", "floating point `1.5`",
// "string \"a\"", "sequence" or "map".
std::string describe(const nlohmann::json& value);

// "invalid type: <describe(value)>, expected <expected>".
std::string invalid_type(const nlohmann::json& value, std::string_view expected);

// "missing field `<name>`", for a record without one of its required fields.
std::string missing_field(std::string_view name);

// A JSON string, the empty one included.
Result<std::string> string(const nlohmann::json& value);
// A JSON boolean.
Result<bool> boolean(const nlohmann::json& value);
// A JSON integer that fits a signed 64-bit value; a fraction or a larger whole number fails.
Result<std::int64_t> int64(const nlohmann::json& value);
// A JSON array whose every element is a string.
Result<std::vector<std::string>> string_list(const nlohmann::json& value);
// A JSON object, for the record named `record_name` ("struct SettingsPatch" in messages).
Result<const nlohmann::json*> record(const nlohmann::json& value, std::string_view record_name);

// Fields of a record object: a missing key or JSON null is absent for the optional forms and "missing field" for
// the required ones.
Result<std::string> field_string(const nlohmann::json& record, std::string_view key);
Result<std::optional<std::string>> field_optional_string(const nlohmann::json& record, std::string_view key);
Result<std::optional<std::int64_t>> field_optional_int64(const nlohmann::json& record, std::string_view key);
Result<std::optional<bool>> field_optional_boolean(const nlohmann::json& record, std::string_view key);

}  // namespace quorvane::commands::json_read
