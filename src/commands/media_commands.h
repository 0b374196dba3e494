#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "commands/command_entry.h"
#include "core/app_paths.h"
#include "core/result.h"
#include "persistence/db_state.h"
#include "platform/file_icons.h"

// The media side of the shelf: thumbnails and icons kept in cache folders of the data folder ("previews",
// "icons"; made once per file version or extension; the previews folder is held to 64 MiB, the previews used
// longest ago deleted first), and stored image paths made absolute. Every path answered is text, with invalid
// UTF-8 replaced by U+FFFD.

namespace quorvane::commands {

// The cached thumbnail of the file at `path` (trimmed of white space), made by the native image bridge at
// 420 x 280 points when the cache has none for this path, modification second and size. NotFound when nothing
// exists at the path; UnsupportedPayload when no thumbnail can be made (remembered for this version of the file,
// which is not rendered again: PreviewFailures); Internal when the cache cannot be
// written. Blocks while the file system answers and while the bridge works (at most 2.5 s): the command runs it
// off the main thread and gives it up after kFileSystemTimeLimit.
Result<std::string> file_preview(std::string_view path, const AppPaths& paths);

// What file_type_icon found in the file system, for the icon to be drawn on the main thread.
struct FileIconWork {
  bool cached = false;                     // the cache file exists: it is the answer
  std::filesystem::path cache_path;
  std::optional<std::string> entry_type;   // the existing entry's content type
  std::optional<std::string> extension;
};

// The file system half of file_type_icon: the cache name of the icon of the entry at `path` (untrimmed; keyed by
// path and modification second) when one exists, else of the extension of `name` (or of `path` without `name`),
// keyed "ext-<extension>.png" ("ext-file.png" for none), and whether that cache file exists. Waits as long as the
// file system takes: the command runs it off the main thread and gives it up after kFileSystemTimeLimit.
Result<FileIconWork> file_icon_work(const std::optional<std::string>& path, const std::optional<std::string>& name,
                                    const AppPaths& paths, platform::FileIcons& icons);

// The other half, on the main thread: the cached icon's path, made and stored first when the cache has none.
// UnsupportedPayload when no icon can be made; Internal when the cache cannot be written.
Result<std::string> draw_file_icon(const FileIconWork& work, platform::FileIcons& icons);

// The data folder joined with a stored image path, whether or not a file is there; InvalidInput "invalid image
// path" for a path that is not a stored one.
Result<std::string> resolve_media_path(std::string_view relative_path, const AppPaths& paths);

// The file that dragging the history item `id` hands over: an image's stored file (whether or not it is still
// there) or the entry a file reference names (which must exist). A blank id is InvalidInput "id required"; the
// lookup uses the id unchanged; other kinds, and items without the field their kind needs, are
// UnsupportedPayload. Holds the DbState lock for the lookup only, never while it looks at the file; waits as long
// as the file system takes, so the command runs it off the main thread.
Result<std::string> item_drag_file(std::string_view id, persistence::DbState& db, const AppPaths& paths);

// file_preview, file_type_icon, resolve_media_path, start_item_drag.
CommandTable media_commands();

}  // namespace quorvane::commands
