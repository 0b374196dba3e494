#pragma once

#include <istream>
#include <string>
#include <vector>

namespace quorvane::include_check {

struct IncludeLine {
  int line = 0;         // 1-based
  bool system = false;  // <name> rather than "name"
  std::string name;
};

// Every `#include` directive of a C or C++ source, in order. Directives inside comments are not counted;
// conditional ones are.
std::vector<IncludeLine> read_include_lines(std::istream& source);

}  // namespace quorvane::include_check
