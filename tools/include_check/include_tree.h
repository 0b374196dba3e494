#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quorvane::include_check {

struct Violation {
  std::string file;  // relative to the repository root
  int line = 0;
  std::string include;  // as written, with its quotes or brackets
  std::string reason;
};

// Checks every `#include` of the sources under `root`'s src/, native/, tools/, tests/ and bench/ against the
// layer table: the area of the includer must be allowed the area of the included file, and no file may see,
// directly or through headers of ours, system headers that its area may not use. Quoted names are looked up
// beside the includer, then under src/ and native/; one found in none of them is a violation too, except in
// tests/ and bench/.
std::vector<Violation> check_includes(const std::filesystem::path& root);

// "src/a/b.h:3: #include "x.h": reason"
std::string format_violation(const Violation& violation);

}  // namespace quorvane::include_check
