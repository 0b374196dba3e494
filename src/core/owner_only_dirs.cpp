#include "core/owner_only_dirs.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace quorvane {

int create_owner_only_dirs(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> missing;
  for (auto current = dir; !current.empty(); current = current.parent_path()) {
    std::error_code ec;
    if (std::filesystem::is_directory(current, ec)) break;
    missing.push_back(current);
    if (current == current.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (::mkdir(it->c_str(), 0700) == 0) continue;
    const int error = errno;
    std::error_code ec;
    if (error == EEXIST) {
      if (std::filesystem::is_directory(*it, ec)) continue;
      // A file in the way: the folder itself exists as a file, or a folder above it is one (as mkdir -p says).
      return *it == dir ? EEXIST : ENOTDIR;
    }
    return error;
  }
  return 0;
}

}  // namespace quorvane
