#include "app/data_folder.h"

#include "core/os_error.h"
#include "core/owner_only_dirs.h"

namespace quorvane::app {
namespace {

Result<void> create_private_dirs(const std::filesystem::path& dir) {
  if (const int error = create_owner_only_dirs(dir); error != 0) return fail(AppError::internal(os_error_text(error)));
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
