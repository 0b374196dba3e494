/*
 * Checks the quoted and system includes of a repository's C and C++ files against the layer rules
 * and the rules on system header families. The source paths are collected first, then each file's
 * direct includes are judged, following our own headers to find what they bring in indirectly.
 * Parsed include lists and family answers are cached for the whole run, so a widely included
 * header is read once.
 */
#include "include_tree.h"

#include <array>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "include_lines.h"
#include "layer_table.h"

namespace quorvane::include_check {

namespace fs = std::filesystem;

namespace {

constexpr std::array<const char*, 5> kCheckedFolders{"src", "native", "tools", "tests", "bench"};
// Tried in this order, after the includer's own folder.
constexpr std::array<const char*, 2> kQuotedSearchFolders{"src", "native"};
constexpr std::array<Family, 3> kFamilies{Family::Display, Family::ImageLibraries, Family::GLib};

bool is_source(const fs::path& path) {
  const auto ext = path.extension();
  return ext == ".h" || ext == ".hpp" || ext == ".c" || ext == ".cc" || ext == ".cpp";
}

// Serves a single run(), which moves the violations out. Paths are kept relative to root_ with
// forward slashes, so the same string is the key in sources_, includes_ and uses_.
class Checker {
 public:
  explicit Checker(fs::path root) : root_(std::move(root)) {}

  std::vector<Violation> run() {
    for (const char* folder : kCheckedFolders) {
      const fs::path top = root_ / folder;
      if (!fs::is_directory(top)) continue;
      for (const auto& entry : fs::recursive_directory_iterator(top)) {
        if (entry.is_regular_file() && is_source(entry.path())) {
          sources_.insert(entry.path().lexically_relative(root_).generic_string());
        }
      }
    }
    // Starts only when sources_ is complete, because resolve() and uses() look targets up in it.
    // The set is sorted, so the order of reports does not depend on the directory walk.
    for (const auto& file : sources_) check_file(file);
    return std::move(violations_);
  }

 private:
  // The reference stays valid while more files are added, since std::map does not move its
  // elements; uses() relies on this when it recurses inside its loop. A file that cannot be opened
  // yields an empty list.
  const std::vector<IncludeLine>& includes_of(const std::string& file) {
    auto found = includes_.find(file);
    if (found != includes_.end()) return found->second;
    std::ifstream in(root_ / file);
    return includes_.emplace(file, read_include_lines(in)).first->second;
  }

  // The repository path of a quoted include, when the file exists.
  std::optional<std::string> resolve(const std::string& includer, const std::string& name) {
    // Normalised so that different spellings meet in one key: "../a.h" included from src/x/b.cpp
    // becomes src/a.h.
    std::vector<fs::path> candidates{(fs::path(includer).parent_path() / name).lexically_normal()};
    for (const char* folder : kQuotedSearchFolders) candidates.push_back((fs::path(folder) / name).lexically_normal());
    for (const auto& candidate : candidates) {
      const std::string path = candidate.generic_string();
      // Still starting with .. after normalising, the path leads out of the repository.
      if (path.starts_with("..")) continue;
      if (sources_.contains(path) || fs::is_regular_file(root_ / candidate)) return path;
    }
    return std::nullopt;
  }

  // Whether `file`, or any header of ours it includes, includes a header of `family`. Only checked files are
  // followed; an include cycle counts what was found before it.
  bool uses(const std::string& file, Family family) {
    const auto key = std::make_pair(file, family);
    if (auto known = uses_.find(key); known != uses_.end()) return known->second;
    // A provisional answer that ends the recursion when a cycle leads back to this file.
    uses_[key] = false;
    bool found = false;
    for (const auto& include : includes_of(file)) {
      if (include.system) {
        found = family_of_system_header(include.name) == family;
      } else if (auto target = resolve(file, include.name); target && sources_.contains(*target)) {
        found = uses(*target, family);
      }
      // Needed for the result as well as for speed: found is assigned anew for each include, so
      // going on would overwrite a hit.
      if (found) break;
    }
    uses_[key] = found;
    return found;
  }

  void check_file(const std::string& file) {
    const Area area = area_of(file);
    for (const auto& include : includes_of(file)) {
      const std::string written = include.system ? "<" + include.name + ">" : "\"" + include.name + "\"";
      auto report = [&](std::string reason) {
        violations_.push_back({file, include.line, written, std::move(reason)});
      };
      if (include.system) {
        if (auto family = family_of_system_header(include.name); family && !may_use(area, *family)) {
          report(std::string(family_rule(*family)));
        }
        continue;
      }
      auto target = resolve(file, include.name);
      if (!target) {
        // Tests also find headers in their own folders and in the build's; what they may not include is in src/.
        if (!is_test(area)) report("no such file beside it, in src/ or in native/");
        continue;
      }
      // A layer violation is reported alone; the families behind the same include are not
      // examined.
      if (auto wrong = include_violation(area, area_of(*target))) {
        report(*wrong);
        continue;
      }
      // The layer rule above applies to any existing file, but the contents of one outside the
      // checked set are not followed.
      if (!sources_.contains(*target)) continue;
      // Reported at the include in this file that leads to the family, once per family, so one
      // line can give several violations.
      for (Family family : kFamilies) {
        if (!may_use(area, family) && uses(*target, family)) {
          report("it brings in system headers: " + std::string(family_rule(family)));
        }
      }
    }
  }

  fs::path root_;
  std::set<std::string> sources_;
  std::map<std::string, std::vector<IncludeLine>> includes_;
  std::map<std::pair<std::string, Family>, bool> uses_;
  std::vector<Violation> violations_;
};

}  // namespace

std::vector<Violation> check_includes(const fs::path& root) { return Checker(root).run(); }

// The include text already carries its quotes or brackets, giving for example src/a.cpp:12:
// #include "b.h": and then the reason.
std::string format_violation(const Violation& violation) {
  return violation.file + ":" + std::to_string(violation.line) + ": #include " + violation.include + ": " +
         violation.reason;
}

}  // namespace quorvane::include_check
