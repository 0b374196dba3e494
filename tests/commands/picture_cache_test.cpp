/*
 * Builds small cache folders from files of chosen size and age, prunes them to a bound in bytes
 * and compares the names that are left. Age is a file's timestamp, which the tests set by hand or
 * through mark_picture_used, so nothing has to wait. Each case gets its own TempFolder and can't
 * see another's files.
 */
#include "commands/picture_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace quorvane::commands {
namespace {

namespace fs = std::filesystem;

struct CachedFile {
  std::string name;
  std::size_t bytes;
  time_t used;  // seconds since 1970
};

void write_file(const fs::path& path, const CachedFile& file) {
  std::ofstream(path, std::ios::binary) << std::string(file.bytes, 'x');
  // Access and modification time are both set, so the order of use comes from the case and not
  // from the order of writing.
  const timespec times[2] = {{file.used, 0}, {file.used, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// In the second case four pictures hold 1200 bytes against a bound of 700: without older.png 900
// remain, without old.png 600, which fits, so mid.png stays.
TEST(PictureCache, PruningDeletesThePicturesUsedLongestAgoUntilTheRestFit) {
  struct Case {
    const char* what;
    std::vector<CachedFile> files;
    std::uintmax_t bound;
    std::set<std::string> kept;
  };
  const std::vector<Case> cases = {
      {"within the bound nothing goes",
       {{"a.png", 400, 100}, {"b.png", 400, 200}},
       800,
       {"a.png", "b.png"}},
      {"the oldest go first, and no more than needed",
       {{"new.png", 300, 400}, {"old.png", 300, 100}, {"older.png", 300, 50}, {"mid.png", 300, 300}},
       700,
       {"new.png", "mid.png"}},
      {"the picture used last stays even alone over the bound",
       {{"big.png", 5000, 900}, {"small.png", 10, 100}},
       1000,
       {"big.png"}},
      {"files being written and other files are neither counted nor deleted",
       {{"a.png", 600, 100}, {"b.png", 600, 200}, {"c.png.part", 5000, 50}, {"notes.txt", 5000, 60}},
       700,
       {"b.png", "c.png.part", "notes.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::TempFolder dir;
    for (const CachedFile& file : c.files) write_file(dir.path() / file.name, file);
    prune_picture_cache(dir.path(), c.bound);
    EXPECT_EQ(names_in(dir.path()), c.kept);
  }
}

TEST(PictureCache, APictureMarkedUsedOutlastsOnesMadeAfterIt) {
  test_support::TempFolder dir;
  // Together 1000 bytes against 600: one has to go, and by these times alone it would be
  // first.png.
  write_file(dir.path() / "first.png", {"first.png", 500, 100});
  write_file(dir.path() / "second.png", {"second.png", 500, 200});
  mark_picture_used(dir.path() / "first.png");
  // Marking a missing picture must not create it, or gone.png would be among the names left.
  mark_picture_used(dir.path() / "gone.png");
  prune_picture_cache(dir.path(), 600);
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"first.png"}));
}

TEST(PictureCache, AMissingFolderIsNoError) {
  test_support::TempFolder dir;
  prune_picture_cache(dir.path() / "previews", 0);
  EXPECT_FALSE(fs::exists(dir.path() / "previews"));
}

}  // namespace
}  // namespace quorvane::commands
