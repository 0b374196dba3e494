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

  // The content type of the entry at `path` (from its name and, where that does not tell, its first bytes), which
  // file_type_icon_png draws the entry's icon from; nothing when there is no entry. Any thread: it reads the file
  // system and waits as long as that takes, so a file on a mount that stops answering holds its caller.
  virtual std::optional<std::string> entry_content_type(const std::string& path) = 0;

  // The icon of `entry_type` (what entry_content_type gave for an existing entry) when one is given, else of the
  // file type that `extension` names (leading dots dropped; an unknown extension gets the generic file icon),
  // drawn at kFileIconSize x kFileIconSize and written as PNG. Nothing when neither gives an icon (no entry type
  // and no or an empty extension). Looks at no file of the user's. Main thread only.
  virtual std::optional<std::vector<std::uint8_t>> file_type_icon_png(const std::optional<std::string>& entry_type,
                                                                      const std::optional<std::string>& extension) = 0;
};

}  // namespace quorvane::platform
