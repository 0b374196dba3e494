// Checks every #include of the program's sources and tests against the layer table and prints each wrong one.
//
//   include_check <repository root>
//
// Exits 0 when all are right, 1 when any is wrong, 2 on bad usage.

#include <cstdio>
#include <filesystem>

#include "include_tree.h"

int main(int argc, char** argv) {
  if (argc != 2 || !std::filesystem::is_directory(std::filesystem::path(argv[1]) / "src")) {
    std::fprintf(stderr, "usage: include_check <repository root>\n");
    return 2;
  }
  const auto violations = quorvane::include_check::check_includes(argv[1]);
  for (const auto& violation : violations) {
    std::printf("%s\n", quorvane::include_check::format_violation(violation).c_str());
  }
  if (!violations.empty()) {
    std::printf("%zu include(s) break the layer table (see DESIGN.md, Layers)\n", violations.size());
    return 1;
  }
  std::printf("every include follows the layer table\n");
  return 0;
}
