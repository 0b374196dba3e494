#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvane::platform::shared {

// What the program offers when it writes the clipboard: each target (MIME type or X11 target name) with its bytes.
using Formats = std::vector<std::pair<std::string_view, std::shared_ptr<const std::string>>>;

// The text targets of `text`: UTF8_STRING, text/plain;charset=utf-8, text/plain, STRING (Latin-1 when the text
// fits, else UTF-8) and TEXT, all UTF-8 but STRING.
Formats text_formats(std::string_view text);

// `formats` with x-kde-passwordManagerHint "secret" after them: clipboard managers that honour it keep no copy.
Formats concealed(Formats formats);

// A file list as file managers offer it: text/uri-list (percent-encoded file URIs, CR LF after each),
// x-special/gnome-copied-files ("copy" and the URIs) and the text targets of the paths, one a line. nullopt for an
// empty list or a relative path.
std::optional<Formats> file_list_formats(const std::vector<std::string>& absolute_paths);

}  // namespace quorvane::platform::shared
