/*
 * Covers the rules for image files: which relative paths are accepted, which modes files and
 * folder get, and what removal does with missing, refused or unusual targets. Paths have the form
 * "images/<name>.png" and are resolved against the data folder. The last test adds the store,
 * because whether a file is an orphan depends on the paths named by its rows.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "persistence/image_files.h"
#include "test_store.h"

namespace quorvane::persistence {
namespace {

using test_support::TempFolder;
using testing::StoreTest;

TEST(ValidateImagePath, AcceptsOnlyPngFilesInsideTheImagesFolder) {
  struct Case {
    const char* path;
    bool valid;
  };
  // A path needs the prefix "images/", the ending ".png" and no two dots in a row, all in exact
  // case. The check works on the text alone: "images/.png" and a subfolder pass, and
  // "images/a..b.png" is refused although it would stay inside the folder.
  const Case kCases[] = {
      {"images/0b1c2d3e-0000-4000-8000-000000000000.png", true},
      {"images/a.png", true},
      {"images/.png", true},
      {"images/sub/a.png", true},
      {"", false},
      {"images/../a.png", false},
      {"images/a..b.png", false},
      {"../images/a.png", false},
      {"/images/a.png", false},
      {"images/a.jpg", false},
      {"images/a.PNG", false},
      {"imagesX/a.png", false},
      {"Images/a.png", false},
      {"images/", false},
      {"images", false},
      {".png", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    auto result = validate_image_path(c.path);
    EXPECT_EQ(result.has_value(), c.valid);
    if (!c.valid) {
      EXPECT_EQ(result.error().display(), "invalid input: invalid image path");
    }
  }
}

unsigned file_mode(const std::filesystem::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky, so
  // an unexpected special bit would fail the comparison too.
  return st.st_mode & 07777;
}

TEST(WriteImageFile, FilesAreOwnerOnlyWhateverTheUmaskAndAnEarlierMode) {
  TempFolder data;
  // With a umask of 0 the system takes no permission away, so 0600 and 0700 must come from the
  // writer itself. The umask belongs to the whole process, so it is put back before the first
  // ASSERT, which could leave the test early.
  const mode_t previous_umask = ::umask(0);
  // An images folder removed while the program runs is made again, its owner's only.
  const auto written = write_image_file(data.path() / "images", "a", std::vector<std::uint8_t>{1, 2, 3});
  const auto folder_mode = file_mode(data.path() / "images");
  // This file starts with three bytes and mode 0644. After the write it must have one byte and
  // mode 0600, so neither the old content nor the old mode survives.
  std::ofstream(data.path() / "images" / "b.png") << "old";
  std::filesystem::permissions(data.path() / "images" / "b.png", std::filesystem::perms(0644));
  const auto replaced = write_image_file(data.path() / "images", "b", std::vector<std::uint8_t>{4});
  ::umask(previous_umask);
  ASSERT_TRUE(written);
  EXPECT_EQ(*written, "images/a.png");
  EXPECT_EQ(file_mode(data.path() / "images" / "a.png"), 0600u);
  EXPECT_EQ(folder_mode, 0700u);
  ASSERT_TRUE(replaced);
  EXPECT_EQ(file_mode(data.path() / "images" / "b.png"), 0600u);
  EXPECT_EQ(std::filesystem::file_size(data.path() / "images" / "b.png"), 1u);
}

TEST(RemoveImageFile, RemovesTheFileAndTreatsAbsenceAsSuccess) {
  TempFolder data;
  std::filesystem::create_directories(data.path() / "images");
  std::ofstream(data.path() / "images" / "a.png") << "x";

  // An item without an image has no path, and removing nothing counts as success.
  EXPECT_TRUE(remove_image_file(data.path(), std::nullopt));
  EXPECT_TRUE(remove_image_file(data.path(), "images/a.png"));
  EXPECT_FALSE(std::filesystem::exists(data.path() / "images" / "a.png"));
  EXPECT_TRUE(remove_image_file(data.path(), "images/a.png"));  // already gone
  std::filesystem::remove(data.path() / "images");
  EXPECT_TRUE(remove_image_file(data.path(), "images/b.png"));  // whole folder gone
}

TEST(RemoveImageFile, RefusesBadPathsAndReportsOtherFailures) {
  TempFolder data;
  std::ofstream(data.path() / "escape.png") << "x";
  std::filesystem::create_directories(data.path() / "images");
  auto refused = remove_image_file(data.path() / "images", "images/../escape.png");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().display(), "invalid input: invalid image path");
  EXPECT_TRUE(std::filesystem::exists(data.path() / "escape.png"));

  // The name passes the path check, but a folder cannot be removed as a file. Unlike absence, this
  // failure is reported, with the system's own message and number.
  std::filesystem::create_directories(data.path() / "images" / "dir.png");
  auto failed = remove_image_file(data.path(), "images/dir.png");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().display(), "internal error: remove image: Is a directory (os error 21)");
}

TEST_F(StoreTest, OrphanImageFilesOfTheProgramsOwnNamingAreRemovedAndNothingElse) {
  // A folder whose name fits the pattern must survive, as only files are candidates.
  std::filesystem::create_directories(images_dir() / "0b1c2d3e-0000-4000-8000-00000000000f.png");
  const char* const kNamed = "0b1c2d3e-0000-4000-8000-000000000001.png";
  const char* const kOrphan = "0b1c2d3e-0000-4000-8000-000000000002.png";
  // Each name misses the lower-case UUID plus ".png" in one way: capitals, no UUID, another kind
  // of name, or a further ending.
  const char* const kKept[] = {"0B1C2D3E-0000-4000-8000-000000000003.png", "seed-3.png", "notes.txt",
                               "0b1c2d3e-0000-4000-8000-000000000004.png.part"};
  for (const char* name : {kNamed, kOrphan}) std::ofstream(images_dir() / name) << "png";
  for (const char* name : kKept) std::ofstream(images_dir() / name) << "other";
  // This row is the only difference between kNamed and kOrphan, so it must be in place before the
  // clean-up runs.
  insert_row("named", "2026-01-01T00:00:00.000Z", false, std::string("images/") + kNamed);

  auto removed = remove_orphan_image_files(db(), data_dir());
  ASSERT_TRUE(removed.has_value());
  EXPECT_EQ(*removed, 1u);
  EXPECT_FALSE(std::filesystem::exists(images_dir() / kOrphan));
  EXPECT_TRUE(std::filesystem::exists(images_dir() / kNamed));
  for (const char* name : kKept) EXPECT_TRUE(std::filesystem::exists(images_dir() / name)) << name;
  EXPECT_TRUE(std::filesystem::is_directory(images_dir() / "0b1c2d3e-0000-4000-8000-00000000000f.png"));

  std::filesystem::remove_all(images_dir());
  // An error would become 99 through value_or and fail the comparison, so it cannot pass for zero
  // removed files.
  EXPECT_EQ(remove_orphan_image_files(db(), data_dir()).value_or(99), 0u) << "no images folder, nothing to do";
}

}  // namespace
}  // namespace quorvane::persistence
