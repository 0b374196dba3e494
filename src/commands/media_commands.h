#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "commands/command_entry.h"
#include "core/app_paths.h"
#include "core/result.h"
#include "persistence/db_state.h"
#include "platform/file_icons.h"

// The media side of the shelf: thumbnails and icons kept in cache folders of the data folder ("previews",
// "icons"; made once per file version or extension, never deleted), and stored image paths made absolute. Every
// path answered is text, with invalid UTF-8 replaced by U+FFFD.

namespace quorvane::commands {

// The cached thumbnail of the file at `path` (trimmed of white space), made by the native image bridge at
// 420 x 280 points when the cache has none for this path, modification second and size. NotFound when nothing
// exists at the path; UnsupportedPayload when no thumbnail can be made; Internal when the cache cannot be
// written. Blocks while the bridge works (at most 2.5 s).
Result<std::string> file_preview(std::string_view path, const AppPaths& paths);

// The cached icon of the entry at `path` (untrimmed; keyed by path and modification second) when one exists,
// else of the extension of `name` (or of `path` without `name`), keyed "ext-<extension>.png" ("ext-file.png"
// for none). UnsupportedPayload when no icon can be made; Internal when the cache cannot be written.
Result<std::string> file_type_icon(const std::optional<std::string>& path, const std::optional<std::string>& name,
                                   const AppPaths& paths, platform::FileIcons& icons);

// The data folder joined with a stored image path, whether or not a file is there; InvalidInput "invalid image
// path" for a path that is not a stored one.
Result<std::string> resolve_media_path(std::string_view relative_path, const AppPaths& paths);

// The file that dragging the history item `id` hands over: an image's stored file (whether or not it is still
// there) or the entry a file reference names (which must exist). A blank id is InvalidInput "id required"; the
// lookup uses the id unchanged; other kinds, and items without the field their kind needs, are
// UnsupportedPayload. Holds the DbState lock for the lookup only.
Result<std::string> item_drag_file(std::string_view id, persistence::DbState& db, const AppPaths& paths);

// file_preview, file_type_icon, resolve_media_path, start_item_drag.
CommandTable media_commands();

}  // namespace quorvane::commands
