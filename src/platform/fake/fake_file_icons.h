#pragma once

#include <mutex>
#include <utility>
#include <vector>

#include "platform/file_icons.h"

namespace quorvane::platform::fake {

// Icons that name what they were made for ("icon of file <path>", "icon of type <extension>"), so tests can tell
// them apart: an existing entry's content type is "file <path>". Records every icon request. Like the real one,
// it gives nothing without an entry type or a non-empty extension; tests may also refuse some extensions.
class FakeFileIcons final : public FileIcons {
 public:
  using Request = std::pair<std::optional<std::string>, std::optional<std::string>>;

  void refuse_extension(std::string extension);
  std::vector<Request> requests() const;

  std::optional<std::string> entry_content_type(const std::string& path) override;
  std::optional<std::vector<std::uint8_t>> file_type_icon_png(const std::optional<std::string>& entry_type,
                                                              const std::optional<std::string>& extension) override;

 private:
  mutable std::mutex mutex_;  // guards both lists
  std::vector<std::string> refused_;
  std::vector<Request> requests_;
};

}  // namespace quorvane::platform::fake
