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
  return identity && is_one_of(*identity, files);
}

bool is_one_of(const FileIdentity& identity, std::span<const std::filesystem::path> files) {
  for (const auto& file : files) {
    if (file_identity(file.string()) == identity) return true;
  }
  return false;
}

}  // namespace quorvane
