#include "core/file_identity.h"

#include <sys/stat.h>

namespace quorvane {

std::optional<FileIdentity> file_identity(const std::string& path) {
  struct stat info {};
  if (path.empty() || path.find('\0') != std::string::npos || ::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

bool names_one_of(const std::string& path, std::span<const std::filesystem::path> files) {
  const auto identity = file_identity(path);
  if (!identity) return false;
  for (const auto& file : files) {
    if (file_identity(file.string()) == identity) return true;
  }
  return false;
}

}  // namespace quorvane
