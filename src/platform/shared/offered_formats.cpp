#include "platform/shared/offered_formats.h"

#include "platform/shared/file_uri.h"
#include "platform/shared/selection_text.h"
#include "platform/shared/target_mapping.h"

namespace quorvane::platform::shared {
namespace {

std::shared_ptr<const std::string> shared_bytes(std::string bytes) {
  return std::make_shared<const std::string>(std::move(bytes));
}

}  // namespace

Formats text_formats(std::string_view text) {
  auto utf8 = shared_bytes(std::string(text));
  auto latin1 = utf8_to_latin1(*utf8);
  return {{kUtf8StringTarget, utf8},
          {kTextPlainUtf8Target, utf8},
          {kTextPlainTarget, utf8},
          {kLatin1StringTarget, latin1 ? shared_bytes(std::move(*latin1)) : utf8},
          {kTextTarget, utf8}};
}

Formats concealed(Formats formats) {
  static const auto secret = shared_bytes("secret");
  formats.emplace_back(kPasswordHintTarget, secret);
  return formats;
}

std::optional<Formats> file_list_formats(const std::vector<std::string>& absolute_paths) {
  if (absolute_paths.empty()) return std::nullopt;
  std::string uri_list;
  std::string gnome = "copy";
  std::string paths_text;
  for (const auto& path : absolute_paths) {
    if (!path.starts_with('/')) return std::nullopt;
    const std::string uri = file_uri_for_path(path);
    uri_list += uri + "\r\n";
    gnome += "\n" + uri;
    paths_text += (paths_text.empty() ? "" : "\n") + path;
  }
  // File managers offer the paths as text too, for pasting into a text field; one path a line.
  Formats formats = text_formats(paths_text);
  formats.insert(formats.begin(), {{kUriListTarget, shared_bytes(std::move(uri_list))},
                                   {kGnomeFilesTarget, shared_bytes(std::move(gnome))}});
  return formats;
}

}  // namespace quorvane::platform::shared
