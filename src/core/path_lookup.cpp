#include "core/path_lookup.h"

namespace quorvane {

PathLookup look_up_path_here(const std::string& path) {
  PathLookup lookup;
  if (path.empty() || path.find('\0') != std::string::npos) return lookup;
  if (::stat(path.c_str(), &lookup.info) == 0) lookup.outcome = PathLookup::Outcome::Entry;
  return lookup;
}

PathLookup look_up_path(const std::string& path, std::chrono::milliseconds limit) {
  if (path.empty() || path.find('\0') != std::string::npos) return {};
  auto lookup = call_within<PathLookup>(path, limit, [path] { return look_up_path_here(path); });
  if (!lookup) return PathLookup{PathLookup::Outcome::NoAnswer, {}};
  return *lookup;
}

}  // namespace quorvane
