#include "app/data_folder.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.h"

namespace fs = std::filesystem;
using quorvane::app::app_paths_for;
using quorvane::app::create_images_dir;
using quorvane::app::create_store_dir;
using quorvane::test_support::TempFolder;

namespace {

TEST(DataFolder, CreatesTheDataAndImagesFoldersForTheOwnerOnly) {
  const TempFolder folder;
  const fs::path& root = folder.path();
  const auto paths = app_paths_for(root / "share" / "com.quorvane.app");
  EXPECT_EQ(paths.images_dir, root / "share" / "com.quorvane.app" / "images");

  ASSERT_TRUE(create_images_dir(paths));
  ASSERT_TRUE(create_store_dir(paths));
  for (const auto& dir : {root / "share", paths.data_dir, paths.images_dir}) {
    SCOPED_TRACE(dir);
    EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all);
  }
}

TEST(DataFolder, AFileInTheWayGivesTheFileSystemText) {
  const TempFolder folder;
  const fs::path& root = folder.path();
  std::ofstream(root / "com.quorvane.app") << "not a folder";
  const auto paths = app_paths_for(root / "com.quorvane.app");

  EXPECT_EQ(create_images_dir(paths).error().display(),
            "internal error: create images dir: Not a directory (os error 20)");
  EXPECT_EQ(create_store_dir(paths).error().display(),
            "internal error: failed to create app data dir: File exists (os error 17)");
}

}  // namespace
