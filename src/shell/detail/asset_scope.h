#pragma once

#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::shell {

enum class AssetRefusal {
  BadPath,     // not a percent-encoded absolute path (bad escape, NUL byte, relative)
  OutOfScope,  // the path, or the file it resolves to through symbolic links, lies outside the scope
  NotFound,    // inside the scope, but no regular file is there
};

// The folders and files that the `asset` scheme may serve. Patterns: "<dir>/**" allows everything below <dir>
// (at any depth), "<dir>/*" the entries directly in <dir>, anything else exactly that path. "$APPDATA" at the
// start of a pattern stands for the application data folder.
class AssetScope {
 public:
  AssetScope(std::span<const std::string> patterns, const std::filesystem::path& app_data_dir);

  // The canonical path of the file that `url_path` (the percent-encoded path of an asset URL, e.g.
  // "/%2Fhome%2Fu%2Fimg.png" or "/home/u/img.png") names, when it is a regular file inside the scope. `..`
  // segments, percent-encoded or not, and symbolic links are resolved before the scope is checked.
  std::expected<std::filesystem::path, AssetRefusal> resolve(std::string_view url_path) const;

 private:
  struct Rule {
    std::filesystem::path base;  // as configured, lexically normal
    enum class Kind { Exact, Children, Tree } kind;
  };
  bool covers(const std::filesystem::path& path) const;
  std::vector<Rule> rules_;
};

}  // namespace quorvane::shell
