#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvane::platform {

// Side length, in pixels, of the icons that FileIcons draws.
inline constexpr int kFileIconSize = 64;

// Icons of files and of file types, as the desktop's file manager shows them.
class FileIcons {
 public:
  virtual ~FileIcons() = default;

  // The icon of the entry at `path` when one exists there, else of the file type that `extension` names (leading
  // dots dropped; an unknown extension gets the generic file icon), drawn at kFileIconSize x kFileIconSize and
  // written as PNG. Nothing when neither gives an icon (no entry and no or an empty extension). Main thread only.
  virtual std::optional<std::vector<std::uint8_t>> file_type_icon_png(const std::optional<std::string>& path,
                                                                      const std::optional<std::string>& extension) = 0;
};

}  // namespace quorvane::platform
