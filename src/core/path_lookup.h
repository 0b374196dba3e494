#pragma once

#include <sys/stat.h>

#include <chrono>
#include <string>

#include "core/bounded_call.h"
#include "core/file_identity.h"

namespace quorvane {

// What the file system says of a path (symbolic links followed).
struct PathLookup {
  enum class Outcome { Entry, NoEntry, NoAnswer };
  Outcome outcome = Outcome::NoEntry;
  struct stat info {};  // for Entry

  bool entry() const { return outcome == Outcome::Entry; }
  FileIdentity identity() const { return FileIdentity{info.st_dev, info.st_ino}; }
};

// Looks at `path` on a thread of its own (run_within, keyed by the path) and waits at most `limit`: NoAnswer when
// the file system has not answered by then. An empty path or one holding a NUL byte is NoEntry without a look.
PathLookup look_up_path(const std::string& path, std::chrono::milliseconds limit = kFileSystemTimeLimit);

// The same look on the calling thread, waiting as long as the file system takes: Entry or NoEntry.
PathLookup look_up_path_here(const std::string& path);

}  // namespace quorvane
