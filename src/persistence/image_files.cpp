/*
 * Ties a database row to its PNG by name alone. Writing a file gives the path to store in the row,
 * and removal takes such a path back and checks its form before touching the disk. The orphan
 * sweep compares the two sides, the paths in the table against the names in the folder, and
 * deletes what only the folder knows.
 */
#include "persistence/image_files.h"

#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>
#include <system_error>

#include "core/os_error.h"
#include "core/owner_only_dirs.h"
#include "core/whole_file.h"

namespace quorvane::persistence {

namespace {

constexpr std::string_view kImagesPrefix = "images/";
constexpr std::string_view kPngSuffix = ".png";

}  // namespace

Result<void> validate_image_path(std::string_view stored_path) {
  // The path is later joined to the data folder, where an absolute path would replace the folder
  // and ".." would climb out of it. "images/../a.png" has the right prefix and suffix and is
  // refused only by the ".." test.
  const bool valid = !stored_path.empty() && stored_path.find("..") == std::string_view::npos &&
                     stored_path.size() >= 7 && !stored_path.starts_with('/') &&
                     stored_path.starts_with(kImagesPrefix) && stored_path.ends_with(kPngSuffix);
  if (!valid) return fail(AppError::invalid_input("invalid image path"));
  return {};
}

Result<void> remove_image_file(const std::filesystem::path& data_dir, const std::optional<std::string>& stored_path) {
  if (!stored_path) return {};
  if (auto valid = validate_image_path(*stored_path); !valid) return valid;
  const std::filesystem::path file = data_dir / *stored_path;
  if (::unlink(file.c_str()) != 0) {
    // errno is copied at once, since building the message could change it.
    const int error_number = errno;
    if (error_number != ENOENT) return fail(AppError::internal("remove image: " + os_error_text(error_number)));
  }
  return {};
}

Result<std::string> write_image_file(const std::filesystem::path& images_dir, std::string_view id,
                                     std::span<const std::uint8_t> png) {
  if (const int error = create_owner_only_dirs(images_dir); error != 0) {
    return fail(AppError::internal("create images dir: " + os_error_text(error)));
  }
  const std::string file_name = std::string(id) + std::string(kPngSuffix);
  if (const int error_number = write_owner_only_file(images_dir / file_name, png); error_number != 0) {
    return fail(AppError::internal("write image: " + os_error_text(error_number)));
  }
  return std::string(kImagesPrefix) + file_name;
}

namespace {

// "<8>-<4>-<4>-<4>-<12>.png" in lower-case hex: the only names write_image_file gives.
bool has_own_image_name(const std::string& name) {
  static constexpr std::string_view kShape = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx.png";
  if (name.size() != kShape.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (kShape[i] != 'x') {
      if (c != kShape[i]) return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  return true;
}

}  // namespace

Result<std::size_t> remove_orphan_image_files(Connection& db, const std::filesystem::path& data_dir) {
  auto statement = db.prepare("SELECT image_path FROM clipboard_items WHERE image_path IS NOT NULL");
  if (!statement) return fail(std::move(statement.error()));
  // The whole set is read before the first unlink: judged against a partial set, a file could be
  // deleted although a later row names it.
  std::set<std::string> named;
  while (true) {
    auto row = statement->step();
    if (!row) return fail(std::move(row.error()));
    if (!*row) break;
    auto path = statement->column_text(0);
    if (!path) return fail(std::move(path.error()));
    named.insert(std::move(*path));
  }
  std::size_t removed = 0;
  std::error_code error;
  // A folder that is missing or cannot be read sets `error` and ends the loop; the count so far is
  // still returned as success.
  for (std::filesystem::directory_iterator it(data_dir / "images", error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code type_error;
    if (!has_own_image_name(name) || !it->is_regular_file(type_error)) continue;
    if (named.contains(std::string(kImagesPrefix) + name)) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

}  // namespace quorvane::persistence
