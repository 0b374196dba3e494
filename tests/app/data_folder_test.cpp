#include "app/data_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace fs = std::filesystem;
using quorvane::app::app_paths_for;
using quorvane::app::create_images_dir;
using quorvane::app::create_store_dir;

namespace {

TEST(DataFolder, CreatesTheDataAndImagesFoldersForTheOwnerOnly) {
  const fs::path root = fs::temp_directory_path() / ("quorvane-data-" + std::to_string(::getpid()));
  fs::remove_all(root);
  const auto paths = app_paths_for(root / "share" / "com.quorvane.app");
  EXPECT_EQ(paths.images_dir, root / "share" / "com.quorvane.app" / "images");

  ASSERT_TRUE(create_images_dir(paths));
  ASSERT_TRUE(create_store_dir(paths));
  for (const auto& dir : {root / "share", paths.data_dir, paths.images_dir}) {
    SCOPED_TRACE(dir);
    EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all);
  }
  fs::remove_all(root);
}

TEST(DataFolder, AFileInTheWayGivesTheFileSystemText) {
  const fs::path root = fs::temp_directory_path() / ("quorvane-blocked-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  std::ofstream(root / "com.quorvane.app") << "not a folder";
  const auto paths = app_paths_for(root / "com.quorvane.app");

  EXPECT_EQ(create_images_dir(paths).error().display(), "internal error: create images dir: File exists (os error 17)");
  EXPECT_EQ(create_store_dir(paths).error().display(),
            "internal error: failed to create app data dir: File exists (os error 17)");
  fs::remove_all(root);
}

}  // namespace
