#include "app/data_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "core/os_error.h"

namespace quorvane::app {
namespace {

// mkdir -p with mode 0700 for every folder it creates; fails with an internal error holding the first failure's
// OS text.
Result<void> create_private_dirs(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> missing;
  for (auto current = dir; !current.empty(); current = current.parent_path()) {
    std::error_code ec;
    if (std::filesystem::is_directory(current, ec)) break;
    missing.push_back(current);
    if (current == current.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (::mkdir(it->c_str(), 0700) == 0) continue;
    int error = errno;
    std::error_code ec;
    if (error == EEXIST && std::filesystem::is_directory(*it, ec)) continue;
    return fail(AppError::internal(os_error_text(error)));
  }
  return {};
}

}  // namespace

AppPaths app_paths_for(const std::filesystem::path& data_dir) { return AppPaths{data_dir, data_dir / "images"}; }

Result<void> create_images_dir(const AppPaths& paths) {
  auto created = create_private_dirs(paths.images_dir);
  if (!created) return fail(AppError::internal("create images dir: " + created.error().message()));
  return {};
}

Result<void> create_store_dir(const AppPaths& paths) {
  auto created = create_private_dirs(paths.data_dir);
  if (!created) return fail(AppError::internal("failed to create app data dir: " + created.error().message()));
  return {};
}

}  // namespace quorvane::app
