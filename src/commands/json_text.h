#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Writing JSON text straight into a string, for the large replies (a thousand history items of up to 20 KB each)
// where building a JSON tree first and dumping it cost more than the query. The text is what nlohmann's dump()
// writes for the same values.

namespace quorvane::commands::json_text {

// `text` as a JSON string: between quotes, with '"', '\\' and the control characters escaped (\b \f \n \r \t,
// else \u00XX) and everything else as it is; invalid UTF-8 is first replaced by U+FFFD.
void append_string(std::string& out, std::string_view text);

// The string, or null.
void append_optional_string(std::string& out, const std::optional<std::string>& text);

// An object written key by key: `"key":` then the value that the caller appends.
class ObjectWriter {
 public:
  explicit ObjectWriter(std::string& out) : out_(out) { out_.push_back('{'); }
  ~ObjectWriter() { out_.push_back('}'); }
  ObjectWriter(const ObjectWriter&) = delete;
  ObjectWriter& operator=(const ObjectWriter&) = delete;

  // Writes the key (plain ASCII, needing no escape) and gives the text to append its value to.
  std::string& key(std::string_view name);

  void string(std::string_view name, std::string_view value) { append_string(key(name), value); }
  void optional_string(std::string_view name, const std::optional<std::string>& value) {
    append_optional_string(key(name), value);
  }
  void integer(std::string_view name, std::int64_t value) { key(name) += std::to_string(value); }
  void boolean(std::string_view name, bool value) { key(name) += value ? "true" : "false"; }

 private:
  std::string& out_;
  bool first_ = true;
};

}  // namespace quorvane::commands::json_text
