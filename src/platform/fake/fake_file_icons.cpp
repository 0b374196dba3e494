#include "platform/fake/fake_file_icons.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace quorvane::platform::fake {
namespace {

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

void FakeFileIcons::refuse_extension(std::string extension) {
  std::lock_guard lock(mutex_);
  refused_.push_back(std::move(extension));
}

std::vector<FakeFileIcons::Request> FakeFileIcons::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::optional<std::string> FakeFileIcons::entry_content_type(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return std::nullopt;
  return "file " + path;
}

std::optional<std::vector<std::uint8_t>> FakeFileIcons::file_type_icon_png(
    const std::optional<std::string>& entry_type, const std::optional<std::string>& extension) {
  std::lock_guard lock(mutex_);
  requests_.emplace_back(entry_type, extension);
  if (entry_type) return bytes_of("icon of " + *entry_type);
  if (!extension) return std::nullopt;
  const std::string type = extension->substr(std::min(extension->find_first_not_of('.'), extension->size()));
  if (type.empty() || std::find(refused_.begin(), refused_.end(), type) != refused_.end()) return std::nullopt;
  return bytes_of("icon of type " + type);
}

}  // namespace quorvane::platform::fake
