/*
 * Runs the commands that answer with a picture's path (stored images, file previews, file type
 * icons) and the lookup of the file an item drags. The tests call them by name through the desktop
 * fixture, or call item_drag_file directly, then inspect the folders under the data directory.
 * Much of it concerns cache keys: a test sets a file's modification time by hand, asks again, and
 * compares the returned paths to see whether the entry was reused. Others set process-wide state
 * such as the umask or the file size limit and put it back before they check results.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "clipboard/image/image_decode.h"
#include "commands/media_commands.h"
#include "core/whole_file.h"
#include "desktop_fixture.h"

namespace quorvane::commands::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class MediaCommands : public DesktopCommandTest {
 protected:
  // Makes the parent folder when needed and replaces a file of the same name, so a test can change
  // a file's contents while its path stays the same. The stream is a temporary, so the bytes are
  // flushed and the file closed before the path is returned.
  std::string write_file(const std::string& name, const std::string& bytes) {
    const fs::path path = root_ / "files" / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  // Sets the modification time to whole `seconds` (plus `nanoseconds`) since 1970.
  static void set_mtime(const std::string& path, time_t seconds, long nanoseconds = 0) {
    // utimensat takes the access time first and the modification time second; both get the same
    // value here.
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  // A file that cannot be read gives the word "unreadable", so a comparison fails with a clear
  // text instead of dereferencing an empty result.
  static std::string contents(const std::string& path) {
    auto bytes = read_whole_file(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "unreadable";
  }
  // Serves successes and rejections alike, since both carry a JSON string here; an answer of
  // another JSON type would make get() throw. Callers check `ok` themselves.
  std::string answer_text(const Answer& answer) {
    EXPECT_TRUE(answer.handled);
    return answer.value().get<std::string>();
  }
  // A 300 x 200 PNG of smooth colours: the bridge gives up on a thumbnail after 2.5 s, and one of noise takes
  // long enough to encode that a loaded machine can reach that.
  std::string png_file(const std::string& name) {
    // The encoded picture is kept in the test's root folder, so a test that asks for several files
    // encodes it once.
    auto png = read_whole_file(root_ / "png-source");
    if (!png) {
      // Four bytes a pixel, all starting at 0xFF; the loop overwrites the first two of each pixel,
      // so the last one, alpha, stays opaque.
      clipboard::RgbaImage image{300, 200, std::vector<std::uint8_t>(300 * 200 * 4, 0xFF)};
      for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        // i / 4 is the pixel's index, so the first byte holds the column and the second the row:
        // pixel 301 gets 1 and 1. Columns above 255 wrap in the cast, so column 299 is stored as
        // 43.
        image.pixels[i] = static_cast<std::uint8_t>(i / 4 % 300);
        image.pixels[i + 1] = static_cast<std::uint8_t>(i / 4 / 300);
      }
      store_png("../png-source", image);
      png = read_whole_file(root_ / "png-source");
    }
    return write_file(name, std::string(png->begin(), png->end()));
  }
};

// regex_match must fit the whole file name, so a longer name or a temporary suffix does not pass.
bool is_digest_name(const fs::path& path) {
  return std::regex_match(path.filename().string(), std::regex("[0-9a-f]{64}\\.png"));
}

// The first path names no existing file and still resolves: the command judges the form of the
// path and leaves existence to the caller.
TEST_F(MediaCommands, ResolveMediaPathJoinsOnlyStoredImagePaths) {
  auto resolved = invoke("resolve_media_path", {{"relativePath", "images/missing.png"}});
  ASSERT_TRUE(resolved.ok) << resolved.json;
  EXPECT_EQ(answer_text(resolved), (paths_.data_dir / "images/missing.png").string());
  // Refused forms: a climb out of the folder at the start or in the middle, another extension, an
  // absolute path, an empty one, and a bare name without the images folder.
  for (const char* bad : {"../images/a.png", "images/a.jpg", "/images/a.png", "images/../../a.png", "", "a.png"}) {
    SCOPED_TRACE(bad);
    auto refused = invoke("resolve_media_path", {{"relativePath", bad}});
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(answer_text(refused), "invalid input: invalid image path");
  }
}

TEST_F(MediaCommands, FilePreviewIsMadeOnceAndServedFromItsCacheFile) {
  const std::string image = png_file("photo.png");
  set_mtime(image, 1'700'000'000);
  // The blanks around the path are trimmed before the key is made: the later call without them
  // must give the same cached file.
  auto first = invoke("file_preview", {{"path", "  " + image + "\n"}});
  ASSERT_TRUE(first.ok) << first.json;
  const fs::path cached = answer_text(first);
  EXPECT_EQ(cached.parent_path(), paths_.data_dir / "previews");
  EXPECT_TRUE(is_digest_name(cached)) << cached;
  auto bytes = read_whole_file(cached);
  ASSERT_TRUE(bytes);
  auto thumbnail = clipboard::decode_png(*bytes);
  ASSERT_TRUE(thumbnail);
  // Cross-multiplied to avoid division: a 150 x 100 thumbnail of the 300 x 200 source gives 30000
  // on both sides. The equality is exact, so a size rounded off the 3:2 ratio would fail.
  EXPECT_EQ(thumbnail->width * 200, thumbnail->height * 300) << "aspect ratio kept";

  // A hit answers the cached file without making a new one, and marks it used (the folder's pruning keeps the
  // previews used last).
  write_whole_file(cached, std::vector<std::uint8_t>{'h', 'i', 't'});
  // The cached file is dated well before the source, so the later check can pass only if the hit
  // itself renewed the time.
  set_mtime(cached.string(), 1'000'000'000);
  EXPECT_EQ(answer_text(invoke("file_preview", {{"path", image}})), cached.string());
  EXPECT_EQ(contents(cached), "hit");
  struct stat used {};
  ASSERT_EQ(::stat(cached.c_str(), &used), 0);
  EXPECT_GT(used.st_mtim.tv_sec, 1'700'000'000);

  // Another second, or another size within the same second, is another version of the file.
  set_mtime(image, 1'700'000'001);
  const std::string next_second = answer_text(invoke("file_preview", {{"path", image}}));
  EXPECT_NE(next_second, cached.string());
  std::ofstream(image, std::ios::app) << "tail";
  // Appending also moved the modification time to now. Setting it back to the same second, half a
  // second on, leaves the size as the difference that must give a new name.
  set_mtime(image, 1'700'000'001, 500'000'000);
  const std::string next_size = answer_text(invoke("file_preview", {{"path", image}}));
  // The bytes appended after the PNG's end do not stop it from being decoded, so a preview of the
  // longer file is made as well.
  EXPECT_NE(next_size, next_second);
  EXPECT_TRUE(fs::exists(next_size));
}

TEST_F(MediaCommands, FilePreviewFailures) {
  const std::string text_file = write_file("notes.txt", "plain words");
  const std::string folder = (root_ / "files").string();
  struct Case {
    std::string path;
    std::string answer;
  };
  // In the path with an embedded NUL the length 5 keeps the NUL and ".png". Cut at the NUL it
  // would name notes.txt and answer "unsupported clipboard payload"; "item not found" shows that
  // the whole string counts.
  const Case cases[] = {
      {"", "item not found"},
      {" \t ", "item not found"},
      {(root_ / "nothing-here.png").string(), "item not found"},
      {text_file + std::string("\0.png", 5), "item not found"},
      {text_file, "unsupported clipboard payload"},
      {folder, "unsupported clipboard payload"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto answer = invoke("file_preview", {{"path", c.path}});
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer_text(answer), c.answer);
  }
  EXPECT_FALSE(fs::exists(paths_.data_dir / "previews")) << "nothing was cached";

  // A cache folder that cannot be made is the operating system's error.
  std::ofstream(paths_.data_dir / "previews") << "in the way";
  // A plain file now has the folder's name. It could be created there only because none of the
  // failures above had made the folder.
  auto blocked = invoke("file_preview", {{"path", png_file("blocked.png")}});
  EXPECT_FALSE(blocked.ok);
  EXPECT_TRUE(answer_text(blocked).starts_with("internal error: ")) << blocked.json;
  // The number after "os error" is left open; the test asks only that the system's error code is
  // part of the text.
  EXPECT_NE(answer_text(blocked).find("(os error "), std::string::npos) << blocked.json;
}

// A file whose preview failed (a bomb refused, a preview past its time) is not rendered again until it changes.
TEST_F(MediaCommands, AFailedPreviewIsRememberedForThatVersionOfTheFile) {
  const std::string image = png_file("source.png");
  const auto png = read_whole_file(image);
  ASSERT_TRUE(png);
  // As many bytes as the real picture has, so putting the picture in later leaves the size
  // unchanged and only the modification time can mark a new version.
  const std::string file = write_file("later.png", std::string(png->size(), 'x'));
  set_mtime(file, 1'700'000'000);
  EXPECT_EQ(invoke("file_preview", {{"path", file}}).error(), "unsupported clipboard payload");
  // It becomes a picture of the same size within the same second: the failure stands, nothing is rendered.
  ASSERT_EQ(write_whole_file(file, *png), 0);
  // 0.4 seconds later is still second 1'700'000'000, so the remembered failure applies although
  // the bytes are now a valid PNG.
  set_mtime(file, 1'700'000'000, 400'000'000);
  EXPECT_EQ(invoke("file_preview", {{"path", file}}).error(), "unsupported clipboard payload");
  EXPECT_FALSE(fs::exists(paths_.data_dir / "previews")) << "a picture was made";
  // The next whole second makes it a new version, and the same bytes that were refused a moment
  // ago now give a preview.
  set_mtime(file, 1'700'000'001);
  auto changed = invoke("file_preview", {{"path", file}});
  EXPECT_TRUE(changed.ok) << changed.json;
}

TEST_F(MediaCommands, CachedPicturesAndTheirFoldersAreTheOwnersOnly) {
  // With an empty umask nothing is masked out, so a file or folder made with default permissions
  // would show up as open to others. The umask is process-wide and is put back before the first
  // ASSERT, which could otherwise leave the test with it still cleared.
  const mode_t previous_umask = ::umask(0);
  auto preview = invoke("file_preview", {{"path", png_file("photo.png")}});
  auto icon = invoke("file_type_icon", {{"name", "a.pdf"}});
  ::umask(previous_umask);
  for (const Answer* answer : {&preview, &icon}) {
    ASSERT_TRUE(answer->ok) << answer->json;
    const fs::path picture = answer_text(*answer);
    SCOPED_TRACE(picture.string());
    EXPECT_EQ(fs::status(picture).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    // The folder needs the owner's execute bit as well (0700), or its files could not be reached;
    // the pictures themselves are 0600.
    EXPECT_EQ(fs::status(picture.parent_path()).permissions(), fs::perms::owner_all);
  }
}

TEST_F(MediaCommands, FileTypeIconByExtensionIsCachedUnderItsName) {
  // `file` is the expected name in the icons folder, and `asked_extension` is what the icon source
  // must have been asked for.
  struct Case {
    json args;
    std::string file;
    std::optional<std::string> asked_extension;
  };
  // The extension is what follows the last dot, in lower case: "backup.tar.gz" gives "gz" and
  // "Report.PDF" gives "pdf". A null path counts as none given.
  const Case cases[] = {
      {{{"name", "Report.PDF"}, {"path", nullptr}}, "ext-pdf.png", "pdf"},
      {{{"name", "backup.tar.gz"}}, "ext-gz.png", "gz"},
      {{{"name", "dir.d/Ünïcode.TXT"}}, "ext-txt.png", "txt"},
      // A path that names nothing gives its extension, blanks included.
      {{{"path", (root_ / "gone.Md  ").string()}}, "ext-md  .png", "md  "},
      // The name wins over the path's extension.
      {{{"path", (root_ / "gone.md").string()}, {"name", "x.csv"}}, "ext-csv.png", "csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.dump());
    auto answer = invoke("file_type_icon", c.args);
    ASSERT_TRUE(answer.ok) << answer.json;
    EXPECT_EQ(answer_text(answer), (paths_.data_dir / "icons" / c.file).string());
    // The fixture's icon source answers bytes that spell out the request, so the contents of the
    // cached file show which icon was stored.
    EXPECT_EQ(contents(answer_text(answer)), "icon of type " + c.asked_extension.value_or(""));
    ASSERT_FALSE(icons_->requests().empty());
    EXPECT_EQ(icons_->requests().back().second, c.asked_extension);
  }
  // "other.pdf" shares ext-pdf.png with "Report.PDF" from the first case, so the request count
  // must stand still.
  const auto made = icons_->requests().size();
  EXPECT_TRUE(invoke("file_type_icon", {{"name", "other.pdf"}}).ok);
  EXPECT_EQ(icons_->requests().size(), made) << "a cached extension asks for no icon";
}

TEST_F(MediaCommands, FileTypeIconWithoutAnExtensionFindsOnlyTheCachedGenericIcon) {
  // Makes the icon source fail for one extension, so "x.zzz" has an extension but gets no icon and
  // must end like the names without one.
  icons_->refuse_extension("zzz");
  // None of these yields an icon while ext-file.png is not cached. A leading dot, as in ".bashrc",
  // does not begin an extension.
  for (json args : {json::object(), json{{"name", ".bashrc"}}, json{{"name", "README"}}, json{{"name", "x.zzz"}},
                    json{{"path", (root_ / "nothing").string()}}}) {
    SCOPED_TRACE(args.dump());
    auto answer = invoke("file_type_icon", args);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer_text(answer), "unsupported clipboard payload");
  }
  // A name whose extension is "file" stores the icon that stands for no extension.
  ASSERT_TRUE(invoke("file_type_icon", {{"name", "data.file"}}).ok);
  // The same request failed in the loop above, so that failure must not have been remembered: the
  // lookup happens again and finds the icon just stored.
  auto answer = invoke("file_type_icon", {{"name", ".bashrc"}});
  ASSERT_TRUE(answer.ok) << answer.json;
  EXPECT_EQ(answer_text(answer), (paths_.data_dir / "icons" / "ext-file.png").string());
}

TEST_F(MediaCommands, APictureCutShortWhileBeingCachedIsMadeAgainLater) {
  // The file size limit cuts the write short after four bytes, as a full disk would.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  // A write past the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored the write reports an error instead, and that error is what the command must pass on.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit goes down. The hard limit stays, so the process may raise the soft one
  // again afterwards. Of the 16 bytes of "icon of type pdf" four fit.
  small.rlim_cur = 4;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  auto cut = invoke("file_type_icon", {{"name", "a.pdf"}});
  // The limit holds for the whole process, so it is lifted before the checks below write any
  // output to a file.
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(cut.ok);
  EXPECT_TRUE(answer_text(cut).starts_with("internal error: ")) << cut.json;

  auto again = invoke("file_type_icon", {{"name", "a.pdf"}});
  ASSERT_TRUE(again.ok) << again.json;
  EXPECT_EQ(contents(answer_text(again)), "icon of type pdf");
  // One entry in the folder means that the cut attempt left neither a partial picture nor a
  // temporary file beside the finished one.
  EXPECT_EQ(std::distance(fs::directory_iterator(paths_.data_dir / "icons"), fs::directory_iterator()), 1);
}

// An icon for an existing path is made for that file and stored under a digest name. The key
// changes with the whole second of the modification time, not with the size, unlike the key of a
// preview.
TEST_F(MediaCommands, FileTypeIconOfAnExistingFileFollowsItsModificationSecondOnly) {
  const std::string file = write_file("letter.odt", "words");
  set_mtime(file, 1'600'000'000);
  // The path exists, so it decides and the name is ignored; for a path that names nothing the name
  // wins.
  auto first = invoke("file_type_icon", {{"path", file}, {"name", "ignored.pdf"}});
  ASSERT_TRUE(first.ok) << first.json;
  const fs::path cached = answer_text(first);
  EXPECT_EQ(cached.parent_path(), paths_.data_dir / "icons");
  EXPECT_TRUE(is_digest_name(cached)) << cached;
  EXPECT_EQ(contents(cached), "icon of file " + file);

  std::ofstream(file, std::ios::app) << " and more";
  // The file is longer now and 0.7 seconds newer, yet within the same second, so the cached icon
  // is answered.
  set_mtime(file, 1'600'000'000, 700'000'000);
  EXPECT_EQ(answer_text(invoke("file_type_icon", {{"path", file}})), cached.string()) << "size is not in the key";
  set_mtime(file, 1'600'000'002);
  EXPECT_NE(answer_text(invoke("file_type_icon", {{"path", file}})), cached.string());
}

// item_drag_file answers the path to drag or an error. The rows cover stored images, file
// references to a file, a folder and nothing, and a text row whose text happens to be an existing
// path.
TEST_F(MediaCommands, DraggedFilesAreStoredImagesAndReferencedEntries) {
  const std::string file = write_file("drag me.txt", "words");
  insert_item({.id = "pic", .kind = "image", .image_path = "images/pic.png"});
  insert_item({.id = "pic-outside", .kind = "image", .image_path = "images/../../etc/passwd.png"});
  insert_item({.id = "pic-no-path", .kind = "image"});
  insert_item({.id = "file", .kind = "file_reference", .plain_text = file});
  insert_item({.id = "folder", .kind = "file_reference", .plain_text = (root_ / "files").string()});
  insert_item({.id = "file-gone", .kind = "file_reference", .plain_text = file + ".gone"});
  insert_item({.id = "file-empty", .kind = "file_reference", .plain_text = ""});
  insert_item({.id = "text", .plain_text = file});
  struct Case {
    std::string id;
    std::string answer;  // the file, or the error's text
  };
  // An id is looked up exactly as given: " file" is not trimmed to "file" and is not found, while
  // an id of blanks alone is refused before that. A reference must name something that exists,
  // which a stored image need not.
  const Case cases[] = {
      {"pic", (paths_.data_dir / "images/pic.png").string()},  // stored file gone: dragged all the same
      {"pic-outside", "invalid input: invalid image path"},
      {"pic-no-path", "unsupported clipboard payload"},
      {"file", file},
      {"folder", (root_ / "files").string()},
      {"file-gone", "unsupported clipboard payload"},
      {"file-empty", "unsupported clipboard payload"},
      {"text", "unsupported clipboard payload"},
      {"missing", "item not found"},
      {" file", "item not found"},
      {" ", "invalid input: id required"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    auto file_to_drag = item_drag_file(c.id, *db_, paths_);
    EXPECT_EQ(file_to_drag ? *file_to_drag : file_to_drag.error().display(), c.answer);
  }
  // Comes last, because a lookup after the lock is poisoned fails, even for "pic", which was
  // answered above.
  poison_lock();
  EXPECT_EQ(item_drag_file("pic", *db_, paths_).error().display(), "internal error: database lock poisoned");
}

// The locks this process holds, as /proc/locks lists them ("1: POSIX  ADVISORY  READ <pid> <device:inode> <start>
// <end>"; a waiting lock's line has "->" after its number). The list is not read as one snapshot while other
// processes lock and unlock, so a lock may be listed twice: each counts once.
std::size_t locks_held() {
  std::ifstream locks("/proc/locks");
  const std::string mine = std::to_string(::getpid());
  std::set<std::string> held;
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, pid, file, start, end;
    fields >> number >> kind;
    // A waiting lock's line reads "1: -> POSIX ...", so the arrow lands in `kind`. Reading once
    // more puts the fields back in step; otherwise the pid would be taken from the wrong column.
    if (kind == "->") fields >> kind;
    fields >> mode >> access >> pid >> file >> start >> end;
    // The key is the file and the byte range. The number at the start of the line and the access
    // are left out, so a repeated listing of one lock falls together in the set.
    if (pid == mine) held.insert(file + " " + start + " " + end);
  }
  return held.size();
}

// Closing any descriptor of the store in this process would drop SQLite's locks on it.
TEST_F(MediaCommands, TheStoreAndItsFilesAreNeverOpenedUnderAnyName) {
  // A row is written first, so that the store is in use and SQLite has locks to lose; the ASSERT
  // on `held` below confirms it.
  insert_item({.id = "written"});
  const fs::path store = paths_.data_dir / "quorvane.sqlite3";
  const fs::path link = root_ / "files" / "backup.png";
  fs::create_directories(link.parent_path());
  // A hard link has its own path and an innocent extension but the same inode, so comparing names
  // would not recognise the store. The symbolic link covers the write-ahead log in the same way.
  fs::create_hard_link(store, link);
  fs::create_symlink(store.string() + "-wal", root_ / "files" / "wal.pdf");
  const std::vector<std::string> names = {store.string(), store.string() + "-wal", store.string() + "-shm",
                                          link.string(), (root_ / "files" / "wal.pdf").string(),
                                          (paths_.data_dir / "images" / ".." / "quorvane.sqlite3").string()};
  // POSIX record locks belong to the process and the file: closing one descriptor releases the
  // process's locks on that file, even those taken through another descriptor. A drop in this
  // count therefore betrays that a command opened and closed the store.
  const std::size_t held = locks_held();
  ASSERT_GT(held, 0u);
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    auto preview = invoke("file_preview", {{"path", name}});
    EXPECT_EQ(preview.error(), "unsupported clipboard payload");
    auto icon = invoke("file_type_icon", {{"path", name}});
    EXPECT_EQ(icon.error(), "unsupported clipboard payload");
    // The id contains the name, so each round inserts a row of its own.
    const std::string id = insert_item({.id = "ref:" + name, .kind = "file_reference",
                                        .plain_text = name});
    auto dragged = item_drag_file(id, *db_, paths_);
    EXPECT_EQ(dragged ? *dragged : dragged.error().display(), "unsupported clipboard payload");
    // Compared in each round, so the trace names the path that cost a lock.
    EXPECT_EQ(locks_held(), held) << "a lock SQLite held was dropped";
  }
  fs::create_directories(paths_.images_dir);
  // The row's path has the valid form of a stored image, but the file there is a link to the
  // store. A missing stored image may be dragged; this one must be refused.
  fs::create_symlink(store, paths_.images_dir / "pic.png");
  insert_item({.id = "pic", .kind = "image", .image_path = "images/pic.png"});
  auto dragged = item_drag_file("pic", *db_, paths_);
  EXPECT_EQ(dragged ? *dragged : dragged.error().display(), "unsupported clipboard payload");
}

TEST_F(MediaCommands, DraggingNeedsTheCallingWindow) {
  // The item itself could be dragged, so the refusal below comes from the window alone.
  insert_item({.id = "pic", .kind = "image", .image_path = "images/pic.png"});
  auto answer = invoke("start_item_drag", {{"id", "pic"}});
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.error(), "window `main` not found");
}

}  // namespace
}  // namespace quorvane::commands::testing
