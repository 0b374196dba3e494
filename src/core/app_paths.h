#pragma once

#include <filesystem>

namespace quorvane {

// The application data folder and its `images` folder, registered as managed state at start-up.
struct AppPaths {
  std::filesystem::path data_dir;
  std::filesystem::path images_dir;
};

}  // namespace quorvane
