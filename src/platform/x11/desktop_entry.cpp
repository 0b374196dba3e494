#include "platform/x11/desktop_entry.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "core/ascii.h"

namespace quorvane::platform::x11 {
namespace {

constexpr std::size_t kMaxFilesPerDir = 4096;
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

bool id_matches(std::string_view id, std::string_view name) {
  if (name.empty()) return false;
  if (equals_ignoring_ascii_case(id, name)) return true;
  return id.size() > name.size() && id[id.size() - name.size() - 1] == '.' &&
         equals_ignoring_ascii_case(id.substr(id.size() - name.size()), name);
}

struct Parsed {
  std::optional<std::string> name;
  std::optional<std::string> startup_wm_class;
};

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::optional<Parsed> parse(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size > kMaxFileBytes) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  Parsed parsed;
  bool in_main_group = false;
  std::string line;
  while (std::getline(in, line)) {
    const std::string_view text = trim(line);
    if (text.starts_with('[')) {
      in_main_group = text == "[Desktop Entry]";
      continue;
    }
    if (!in_main_group || text.starts_with('#')) continue;
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = trim(text.substr(0, eq));
    const std::string_view value = trim(text.substr(eq + 1));
    if (key == "Name" && !parsed.name) parsed.name = std::string(value);
    if (key == "StartupWMClass" && !parsed.startup_wm_class) parsed.startup_wm_class = std::string(value);
  }
  return parsed;
}

std::vector<std::filesystem::path> entries_in(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end && files.size() < kMaxFilesPerDir;
       it.increment(ec)) {
    if (it->path().extension() == ".desktop") files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

std::vector<std::filesystem::path> application_dirs() {
  std::vector<std::filesystem::path> dirs;
  const char* data_home = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (data_home != nullptr && *data_home == '/') {
    dirs.emplace_back(std::filesystem::path(data_home) / "applications");
  } else if (home != nullptr && *home == '/') {
    dirs.emplace_back(std::filesystem::path(home) / ".local/share/applications");
  }
  const char* data_dirs = std::getenv("XDG_DATA_DIRS");
  std::string_view list = data_dirs != nullptr && *data_dirs != '\0' ? data_dirs : "/usr/local/share:/usr/share";
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    const std::string_view dir = list.substr(0, colon);
    if (dir.starts_with('/')) dirs.emplace_back(std::filesystem::path(dir) / "applications");
    list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
  }
  return dirs;
}

std::optional<DesktopEntry> find_desktop_entry(std::string_view instance, std::string_view wm_class,
                                               const std::vector<std::filesystem::path>& dirs) {
  if (instance.empty() && wm_class.empty()) return std::nullopt;
  std::optional<DesktopEntry> by_id;
  for (const auto& dir : dirs) {
    for (const auto& file : entries_in(dir)) {
      const std::string id = file.stem().string();
      const auto parsed = parse(file);
      if (!parsed) continue;
      const auto& startup = parsed->startup_wm_class;
      if (startup && !startup->empty() &&
          (equals_ignoring_ascii_case(*startup, wm_class) || equals_ignoring_ascii_case(*startup, instance))) {
        return DesktopEntry{id, parsed->name};
      }
      if (!by_id && (id_matches(id, wm_class) || id_matches(id, instance))) by_id = DesktopEntry{id, parsed->name};
    }
  }
  return by_id;
}

}  // namespace quorvane::platform::x11
