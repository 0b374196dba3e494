#include "app/legacy_takeover.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "app/data_folder.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using quorvane::AppPaths;
using quorvane::app::app_paths_for;
using quorvane::app::take_over_legacy_store;
using quorvane::test_support::TempFolder;

namespace {

// A temporary application-support folder holding the data folder and, beside it, the legacy bundle folder.
class LegacyTakeover : public ::testing::Test {
 protected:
  void SetUp() override {
    paths_ = app_paths_for(root_ / "com.quorvane.app");
    legacy_ = root_ / "com.tillmere.app";
  }

  static void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string take_over() {
    std::ostringstream diagnostics;
    take_over_legacy_store(paths_, diagnostics);
    return diagnostics.str();
  }
  fs::path store() const { return paths_.data_dir / "quorvane.sqlite3"; }

  TempFolder root_;
  AppPaths paths_;
  fs::path legacy_;
};

TEST_F(LegacyTakeover, AnExistingStoreIsLeftAloneAndNoLegacyDataIsLookedAt) {
  write(store(), "current");
  write(paths_.data_dir / "tillmere.sqlite3", "in place");
  write(legacy_ / "tillmere.sqlite3", "legacy");
  write(legacy_ / "images" / "a.png", "A");
  EXPECT_EQ(take_over(), "");
  EXPECT_EQ(read(store()), "current");
  EXPECT_TRUE(fs::exists(paths_.data_dir / "tillmere.sqlite3"));
  EXPECT_FALSE(fs::exists(paths_.images_dir / "a.png"));
}

TEST_F(LegacyTakeover, TheInFolderStoreIsRenamedWithItsJournalAndNothingIsCopied) {
  write(paths_.data_dir / "tillmere.sqlite3", "in place");
  write(paths_.data_dir / "tillmere.sqlite3-wal", "journal");
  write(paths_.images_dir / "kept.png", "K");
  write(legacy_ / "tillmere.sqlite3", "legacy");
  write(legacy_ / "images" / "a.png", "A");
  EXPECT_EQ(take_over(), "");
  EXPECT_EQ(read(store()), "in place");
  EXPECT_EQ(read(paths_.data_dir / "quorvane.sqlite3-wal"), "journal");
  // Whatever mode the earlier edition gave them, the store and its journal are readable by their owner only.
  for (const char* name : {"quorvane.sqlite3", "quorvane.sqlite3-wal"}) {
    EXPECT_EQ(fs::status(paths_.data_dir / name).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write)
        << name;
  }
  EXPECT_FALSE(fs::exists(paths_.data_dir / "tillmere.sqlite3"));
  EXPECT_EQ(read(paths_.images_dir / "kept.png"), "K");
  EXPECT_FALSE(fs::exists(paths_.images_dir / "a.png"));
}

TEST_F(LegacyTakeover, TheSiblingStoreAndItsImagesAreCopiedWithoutOverwriting) {
  write(legacy_ / "tillmere.sqlite3", "legacy");
  write(legacy_ / "tillmere.sqlite3-wal", "journal");
  write(legacy_ / "images" / "a.png", "A");
  write(legacy_ / "images" / "same.png", "legacy same");
  write(legacy_ / "images" / "nested" / "deep.png", "D");
  fs::create_symlink(legacy_ / "images" / "a.png", legacy_ / "images" / "link.png");
  write(paths_.images_dir / "same.png", "mine");

  EXPECT_EQ(take_over(), "");
  EXPECT_EQ(read(store()), "legacy");
  EXPECT_EQ(read(paths_.data_dir / "quorvane.sqlite3-wal"), "journal");
  EXPECT_EQ(fs::status(store()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(read(paths_.images_dir / "a.png"), "A");
  // Like every file the history holds, a copied image is readable by its owner only.
  EXPECT_EQ(fs::status(paths_.images_dir / "a.png").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(read(paths_.images_dir / "same.png"), "mine");
  EXPECT_FALSE(fs::exists(paths_.images_dir / "nested"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(paths_.images_dir / "link.png")));
  // The legacy folder keeps everything.
  EXPECT_EQ(read(legacy_ / "tillmere.sqlite3"), "legacy");
  EXPECT_EQ(read(legacy_ / "images" / "a.png"), "A");
  EXPECT_EQ(read(legacy_ / "images" / "same.png"), "legacy same");
  // Nothing temporary is left beside the store.
  EXPECT_EQ(std::distance(fs::directory_iterator(paths_.data_dir), fs::directory_iterator()), 3);
}

TEST_F(LegacyTakeover, AnUnreadableLegacyStoreGivesOneLineAndNoStoreButTheImagesStillCome) {
  write(legacy_ / "tillmere.sqlite3", "legacy");
  write(legacy_ / "images" / "a.png", "A");
  fs::permissions(legacy_ / "tillmere.sqlite3", fs::perms::none);
  fs::create_directories(paths_.data_dir);

  // Root reads files whatever their permissions: take the folder over as an ordinary user for this call.
  const bool as_root = ::geteuid() == 0;
  constexpr uid_t kNobody = 65534;
  if (as_root) {
    ASSERT_EQ(::lchown(root_.path().c_str(), kNobody, kNobody), 0);
    for (const auto& entry : fs::recursive_directory_iterator(root_.path())) {
      ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0);
    }
    ASSERT_EQ(::seteuid(kNobody), 0);
  }
  const std::string diagnostics = take_over();
  if (as_root) {
    ASSERT_EQ(::seteuid(0), 0);
  }

  EXPECT_EQ(diagnostics, "legacy_db_copy_failed: Permission denied (os error 13)\n");
  EXPECT_FALSE(fs::exists(store()));
  EXPECT_EQ(std::distance(fs::directory_iterator(paths_.data_dir), fs::directory_iterator()), 1);  // images/
  EXPECT_EQ(read(paths_.images_dir / "a.png"), "A");
}

TEST_F(LegacyTakeover, NothingToTakeOverLeavesTheFolderEmpty) {
  fs::create_directories(paths_.data_dir);
  EXPECT_EQ(take_over(), "");
  EXPECT_TRUE(fs::is_empty(paths_.data_dir));
}

}  // namespace
