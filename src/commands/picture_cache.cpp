/*
 * Keeps a folder of PNG files within a byte budget, taking each file's modification time as its
 * last use: one function sets that time to now, the other sorts by it and deletes from the oldest
 * end.
 */
#include "commands/picture_cache.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <system_error>
#include <vector>

namespace quorvane::commands {

namespace fs = std::filesystem;

void mark_picture_used(const fs::path& picture) {
  // UTIME_NOW for both times; a missing file stays missing (no creation, unlike a touch).
  (void)::utimensat(AT_FDCWD, picture.c_str(), nullptr, 0);
}

void prune_picture_cache(const fs::path& folder, std::uintmax_t max_bytes) {
  struct Picture {
    fs::path path;
    std::uintmax_t bytes;
    struct timespec used;
  };
  std::vector<Picture> pictures;
  std::uintmax_t total = 0;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().extension() != ".png") continue;
    struct stat info {};
    // `lstat` judges a symbolic link by itself, so a link named like a picture is no regular file
    // and is neither counted nor deleted.
    if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    pictures.push_back({entry.path(), static_cast<std::uintmax_t>(info.st_size), info.st_mtim});
    total += static_cast<std::uintmax_t>(info.st_size);
  }
  if (total <= max_bytes) return;
  std::sort(pictures.begin(), pictures.end(), [](const Picture& a, const Picture& b) {
    if (a.used.tv_sec != b.used.tv_sec) return a.used.tv_sec < b.used.tv_sec;
    if (a.used.tv_nsec != b.used.tv_nsec) return a.used.tv_nsec < b.used.tv_nsec;
    return a.path < b.path;
  });
  // The bound `i + 1` spares the newest picture even when it alone exceeds the limit. With sizes
  // 50, 40 and 30 from oldest to newest and a limit of 60, the total goes from 120 to 70 to 30.
  for (std::size_t i = 0; i + 1 < pictures.size() && total > max_bytes; ++i) {
    if (fs::remove(pictures[i].path, error)) total -= pictures[i].bytes;
  }
}

}  // namespace quorvane::commands
