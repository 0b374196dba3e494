#pragma once

#include <mutex>
#include <string>
#include <unordered_set>

namespace quorvane::commands {

// The file versions whose preview could not be made (no picture, a picture refused for its size, no picture
// within the time limit), remembered for the program's life by their preview cache file, which names the path,
// the modification second and the size: a retry answers at once instead of decoding the file again, and a file
// that changes gets a new try. Any thread.
class PreviewFailures {
 public:
  bool contains(const std::string& cache_file) const;
  void add(const std::string& cache_file);

 private:
  mutable std::mutex mutex_;  // guards names_; a leaf
  std::unordered_set<std::string> names_;
};

// The program's one record.
PreviewFailures& preview_failures();

}  // namespace quorvane::commands
