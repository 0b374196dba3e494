#pragma once

#include <filesystem>
#include <string>

#include "core/app_paths.h"
#include "core/result.h"

namespace quorvane::app {


// The paths for `data_dir` (absolute): the folder itself and its "images" folder.
AppPaths app_paths_for(const std::filesystem::path& data_dir);

// Creates the images folder and every missing parent. Folders created here are readable by their owner only,
// because the data folder holds the clear-text history. Fails with an internal error "create images dir: " followed
// by the file system's error text.
Result<void> create_images_dir(const AppPaths& paths);

// Creates the store's folder (the data folder) with every missing parent. Fails with an internal error
// "failed to create app data dir: " followed by the file system's error text.
Result<void> create_store_dir(const AppPaths& paths);

}  // namespace quorvane::app
