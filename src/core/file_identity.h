#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace quorvane {

// A file as the kernel knows it: other names of it (hard links, symbolic links, `..` detours) give the same.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at `path`, symbolic links followed, read without opening it; nothing when there is no
// entry, it cannot be read or the path holds a NUL byte.
std::optional<FileIdentity> file_identity(const std::string& path);

// Whether `path` names one of `files` (each looked up now, so a file made again since counts by its new identity).
bool names_one_of(const std::string& path, std::span<const std::filesystem::path> files);
// Whether the file `identity` is one of `files`, each looked up now.
bool is_one_of(const FileIdentity& identity, std::span<const std::filesystem::path> files);

}  // namespace quorvane
