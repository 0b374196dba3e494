#pragma once

#include "platform/file_icons.h"

namespace quorvane::platform::x11 {

// File icons from the desktop's GTK icon theme: the icon of the entry's content type as GIO reads it (for an
// existing path), else of the type GIO guesses from a file name with the extension (application/octet-stream,
// the generic file, when it knows none). Needs GTK initialised on a display; gives nothing otherwise.
class ThemeFileIcons final : public FileIcons {
 public:
  std::optional<std::string> entry_content_type(const std::string& path) override;
  std::optional<std::vector<std::uint8_t>> file_type_icon_png(const std::optional<std::string>& entry_type,
                                                              const std::optional<std::string>& extension) override;
};

}  // namespace quorvane::platform::x11
