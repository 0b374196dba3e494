/*
 * Reads typed values out of JSON and fails with a message that names what was found and what was
 * expected. The field readers find a key and hand its value to the plain readers, so a wrong type
 * is worded alike for both. Nothing is converted between types: the string "5" and the number 1.0
 * are both refused as integers.
 */
#include "commands/json_read.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace quorvane::commands::json_read {
namespace {

// Shortest round-trip form, always with a fraction or an exponent: 1.0, 1.5, 1e30.
std::string float_text(double value) {
  // Answered before the suffix step below, which would make "inf.0" of an infinity.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  std::string text = fmt::format("{}", value);
  // fmt writes 1e+30; dropping the plus gives 1e30, while 1e-07 keeps its minus.
  if (auto plus = text.find("e+"); plus != std::string::npos) text.erase(plus + 1, 1);
  // A whole number such as 2 becomes 2.0 here, so the message can't be mistaken for one about an
  // integer.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

template <class T>
Result<std::optional<T>> as_optional(Result<T> value) {
  if (!value) return fail(std::move(value.error()));
  return std::optional<T>(std::move(*value));
}

// The pointer leads into `record`, so it is good only while the record lives unchanged.
const nlohmann::json* find_present(const nlohmann::json& record, std::string_view key) {
  auto it = record.find(key);
  if (it == record.end() || it->is_null()) return nullptr;
  return &*it;
}

}  // namespace

std::string describe(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return fmt::format("boolean `{}`", value.get<bool>());
    case nlohmann::json::value_t::number_integer:
      return fmt::format("integer `{}`", value.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned:
      return fmt::format("integer `{}`", value.get<std::uint64_t>());
    case nlohmann::json::value_t::number_float:
      return fmt::format("floating point `{}`", float_text(value.get<double>()));
    case nlohmann::json::value_t::string:
      // The replacing handler keeps invalid UTF-8 from throwing, as dump() does by default, while
      // an error message is being built.
      return "string " + value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    case nlohmann::json::value_t::array:
      return "sequence";
    case nlohmann::json::value_t::object:
      return "map";
    default:
      return "byte array";
  }
}

std::string invalid_type(const nlohmann::json& value, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", describe(value), expected);
}

std::string missing_field(std::string_view name) { return fmt::format("missing field `{}`", name); }

Result<std::string> string(const nlohmann::json& value) {
  if (!value.is_string()) return fail(AppError::invalid_input(invalid_type(value, "a string")));
  return value.get<std::string>();
}

Result<bool> boolean(const nlohmann::json& value) {
  if (!value.is_boolean()) return fail(AppError::invalid_input(invalid_type(value, "a boolean")));
  return value.get<bool>();
}

Result<std::int64_t> int64(const nlohmann::json& value) {
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
  // The parser stores whole numbers without a minus sign as unsigned, so 5 comes this way.
  // 9223372036854775807 still passes; 9223372036854775808 fails, where a bare cast would give a
  // negative number.
  if (value.is_number_unsigned()) {
    auto unsigned_value = value.get<std::uint64_t>();
    if (unsigned_value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return static_cast<std::int64_t>(unsigned_value);
    }
    return fail(AppError::invalid_input(fmt::format("invalid value: integer `{}`, expected i64", unsigned_value)));
  }
  return fail(AppError::invalid_input(invalid_type(value, "i64")));
}

Result<std::vector<std::string>> string_list(const nlohmann::json& value) {
  if (!value.is_array()) return fail(AppError::invalid_input(invalid_type(value, "a sequence")));
  std::vector<std::string> texts;
  texts.reserve(value.size());
  for (const auto& element : value) {
    auto text = string(element);
    // The first wrong element fails the whole list; its message tells the element's type but not
    // its place.
    if (!text) return fail(std::move(text.error()));
    texts.push_back(std::move(*text));
  }
  return texts;
}

Result<const nlohmann::json*> record(const nlohmann::json& value, std::string_view record_name) {
  if (!value.is_object()) {
    return fail(AppError::invalid_input(invalid_type(value, fmt::format("struct {}", record_name))));
  }
  // No copy is made: the pointer is to the caller's own value, which must outlive it.
  return &value;
}

Result<std::string> field_string(const nlohmann::json& record, std::string_view key) {
  auto it = record.find(key);
  // Only a missing key ends here. A key holding null goes on to string() and fails as "invalid
  // type: null, expected a string".
  if (it == record.end()) return fail(AppError::invalid_input(missing_field(key)));
  return string(*it);
}

Result<std::optional<std::string>> field_optional_string(const nlohmann::json& record, std::string_view key) {
  const auto* value = find_present(record, key);
  if (value == nullptr) return std::optional<std::string>();
  // A value that is present but of the wrong type is a failure, not an absent value.
  return as_optional(string(*value));
}

Result<std::optional<std::int64_t>> field_optional_int64(const nlohmann::json& record, std::string_view key) {
  const auto* value = find_present(record, key);
  if (value == nullptr) return std::optional<std::int64_t>();
  return as_optional(int64(*value));
}

Result<std::optional<bool>> field_optional_boolean(const nlohmann::json& record, std::string_view key) {
  const auto* value = find_present(record, key);
  if (value == nullptr) return std::optional<bool>();
  return as_optional(boolean(*value));
}

}  // namespace quorvane::commands::json_read
