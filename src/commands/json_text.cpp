/*
 * Appends JSON strings and object keys to a string the caller owns. Text is first made valid
 * UTF-8, then copied in runs between the bytes that need an escape. Callers write a key and then
 * its value, and the writer sets the commas.
 */
#include "commands/json_text.h"

#include "core/utf8.h"

namespace quorvane::commands::json_text {

namespace {

// The escape of one byte, or nothing when it is written as it is.
std::string_view escape_of(unsigned char c, char (&unicode)[7]) {
  switch (c) {
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    case '\b':
      return "\\b";
    case '\f':
      return "\\f";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    default:
      break;
  }
  if (c >= 0x20) return {};
  constexpr char kHex[] = "0123456789abcdef";
  unicode[0] = '\\';
  unicode[1] = 'u';
  unicode[2] = '0';
  unicode[3] = '0';
  unicode[4] = kHex[c >> 4];
  unicode[5] = kHex[c & 0xF];
  unicode[6] = '\0';
  return {unicode, 6};
}

void append_escaped(std::string& out, std::string_view text) {
  out.push_back('"');
  std::size_t run = 0;  // start of the bytes not yet appended
  char unicode[7];
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::string_view escape = escape_of(static_cast<unsigned char>(text[i]), unicode);
    if (escape.empty()) continue;
    // For a"b this appends a, then the escape, and moves `run` to 2; the append after the loop
    // adds b.
    out.append(text.substr(run, i - run));
    out.append(escape);
    run = i + 1;
  }
  out.append(text.substr(run));
  out.push_back('"');
}

}  // namespace

void append_string(std::string& out, std::string_view text) {
  // Valid text is written without making a repaired copy.
  if (is_valid_utf8(text)) {
    append_escaped(out, text);
  } else {
    append_escaped(out, to_valid_utf8(text));
  }
}

void append_optional_string(std::string& out, const std::optional<std::string>& text) {
  if (text) {
    append_string(out, *text);
  } else {
    out += "null";
  }
}

std::string& ObjectWriter::key(std::string_view name) {
  if (!first_) out_.push_back(',');
  first_ = false;
  out_.push_back('"');
  out_.append(name);
  out_ += "\":";
  return out_;
}

}  // namespace quorvane::commands::json_text
