#include "include_lines.h"

#include <cctype>
#include <string_view>

namespace quorvane::include_check {

namespace {

// The line with its comments removed; `in_block` carries an open /* */ comment from line to line. String
// literals are not looked into: a directive never follows one on its line.
std::string strip_comments(std::string_view line, bool& in_block) {
  std::string kept;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (in_block) {
      if (line.substr(i, 2) == "*/") {
        in_block = false;
        ++i;
      }
      continue;
    }
    if (line.substr(i, 2) == "//") break;
    if (line.substr(i, 2) == "/*") {
      in_block = true;
      ++i;
      continue;
    }
    kept.push_back(line[i]);
  }
  return kept;
}

void skip_blanks(std::string_view text, std::size_t& i) {
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
}

}  // namespace

std::vector<IncludeLine> read_include_lines(std::istream& source) {
  std::vector<IncludeLine> includes;
  std::string raw;
  bool in_block = false;
  int number = 0;
  while (std::getline(source, raw)) {
    ++number;
    const std::string line = strip_comments(raw, in_block);
    std::size_t i = 0;
    skip_blanks(line, i);
    if (i >= line.size() || line[i] != '#') continue;
    ++i;
    skip_blanks(line, i);
    if (std::string_view(line).substr(i, 7) != "include") continue;
    i += 7;
    skip_blanks(line, i);
    if (i >= line.size() || (line[i] != '"' && line[i] != '<')) continue;
    const char close = line[i] == '"' ? '"' : '>';
    const std::size_t end = line.find(close, i + 1);
    if (end == std::string::npos) continue;
    includes.push_back({number, close == '>', line.substr(i + 1, end - i - 1)});
  }
  return includes;
}

}  // namespace quorvane::include_check
