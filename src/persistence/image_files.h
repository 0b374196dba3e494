#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/result.h"
#include "persistence/sqlite.h"

// The PNG files of image items: stored as "images/<id>.png" relative to the data folder.

namespace quorvane::persistence {

// Accepts only a stored image path that is not empty, holds no "..", does not begin with "/", begins with
// "images/" and ends with ".png"; anything else is InvalidInput "invalid image path".
Result<void> validate_image_path(std::string_view stored_path);

// Removes the file of `stored_path` under `data_dir`. No path, or nothing at that path (the file or a folder on
// its way missing), is success. A path that fails validate_image_path is its error and removes nothing; any
// other failure is Internal "remove image: <os error>".
Result<void> remove_image_file(const std::filesystem::path& data_dir, const std::optional<std::string>& stored_path);

// Writes `png` to `images_dir`/<id>.png, creating the folder and its parents as needed and replacing an existing
// file; the file is left readable and writable by its owner only (0600). Gives the stored path "images/<id>.png". Fails
// with Internal "create images dir: <os error>" or "write image: <os error>".
Result<std::string> write_image_file(const std::filesystem::path& images_dir, std::string_view id,
                                     std::span<const std::uint8_t> png);

// Removes the files of `data_dir`/images that the program's own naming made ("<lower-case uuid>.png") and that no
// row's image_path names: a capture or a clear cut short by a crash leaves them behind. Other files, folders and
// named files stay. Gives how many were removed; a database error removes nothing.
Result<std::size_t> remove_orphan_image_files(Connection& db, const std::filesystem::path& data_dir);

}  // namespace quorvane::persistence
