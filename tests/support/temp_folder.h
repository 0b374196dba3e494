#pragma once

#include <filesystem>
#include <string_view>

namespace quorvane::test_support {

// A new, empty folder under the system's temporary folder, private to its owner, named after the running test;
// removed with everything in it when destroyed, even where a test took away its write permissions.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace quorvane::test_support
