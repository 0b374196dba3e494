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

std::optional<std::vector<std::uint8_t>> FakeFileIcons::file_type_icon_png(
    const std::optional<std::string>& path, const std::optional<std::string>& extension) {
  std::lock_guard lock(mutex_);
  requests_.emplace_back(path, extension);
  std::error_code error;
  if (path && std::filesystem::exists(*path, error)) return bytes_of("icon of file " + *path);
  if (!extension) return std::nullopt;
  const std::string type = extension->substr(std::min(extension->find_first_not_of('.'), extension->size()));
  if (type.empty() || std::find(refused_.begin(), refused_.end(), type) != refused_.end()) return std::nullopt;
  return bytes_of("icon of type " + type);
}

}  // namespace quorvane::platform::fake
