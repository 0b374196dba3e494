/*
 * Tests how a capture becomes a row: a new one, or a bump of the newest row when the content hash
 * is the same. The helpers build items whose hash follows from their text, and the fixture's
 * store() sends them through insert_or_bump_item with the images folder. Results are checked both
 * in the returned item and in the table, since the two must agree. Several tests sleep briefly
 * because the timestamps count whole milliseconds.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "core/timestamp.h"
#include "persistence/repository.h"
#include "persistence/settings.h"
#include "test_store.h"

namespace quorvane::persistence {
namespace {

using namespace std::chrono_literals;
using testing::exec;
using testing::query;
using testing::query_int;
using testing::Row;

// Equal texts give equal hashes, which is what makes a second capture a repeat. The hash and the
// size are taken before the text is moved away.
NewClipboardItem text_item(std::string text) {
  NewClipboardItem item;
  item.content_hash = "hash-of-" + text;
  item.byte_size = static_cast<std::int64_t>(text.size());
  item.plain_text = std::move(text);
  return item;
}

NewClipboardItem secret_item(std::string text) {
  NewClipboardItem item = text_item(std::move(text));
  // Setting secret_kind is enough for the stored row to be marked sensitive; no other flag is set
  // here.
  item.secret_kind = "api_key";
  return item;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Stream buffer iterators copy each byte, including white space and zeros, which formatted
  // reading would skip or split at.
  return {std::istreambuf_iterator<char>(in), {}};
}

class RepositoryInsertTest : public testing::StoreTest {
 protected:
  // A failed insert is recorded as a test failure and answered with an empty item, so callers can
  // go on comparing fields.
  ClipboardItem store(NewClipboardItem item) {
    auto stored = insert_or_bump_item(db(), std::move(item), images_dir());
    EXPECT_TRUE(stored) << stored.error().display();
    return stored ? *stored : ClipboardItem{};
  }
};

TEST_F(RepositoryInsertTest, NewRowHoldsEveryFieldOfTheCapture) {
  NewClipboardItem item;
  item.content_hash = "h1";
  item.plain_text = "plain";
  item.color_hex = "#AABBCC";
  item.link_title = "title";
  item.device_origin = "iphone";
  item.source_app_id = "org.example.app";
  item.source_app_name = "Example";
  item.rich_text = "<b>rich</b>";
  item.byte_size = 42;
  item.kind = ItemKind::RichText;

  // The times before and after enclose the insert. Comparing them as text works because the format
  // has a fixed width and runs from year to millisecond.
  const std::string before = format_timestamp(utc_now());
  const ClipboardItem stored = store(item);
  const std::string after = format_timestamp(utc_now());

  EXPECT_EQ(stored.id.size(), 36u);
  EXPECT_GE(stored.created_at, before);
  EXPECT_LE(stored.created_at, after);
  // The id and the creation time are made during the insert, so they are taken from the result. A
  // new row must have last_copied_at equal to created_at and a copy count of 1.
  ClipboardItem expected{.id = stored.id,
                         .content_hash = "h1",
                         .kind = ItemKind::RichText,
                         .plain_text = "plain",
                         .rich_text = "<b>rich</b>",
                         .image_path = std::nullopt,
                         .source_app_id = "org.example.app",
                         .source_app_name = "Example",
                         .created_at = stored.created_at,
                         .last_copied_at = stored.created_at,
                         .copy_count = 1,
                         .is_pinned = false,
                         .is_sensitive = false,
                         .byte_size = 42,
                         .device_origin = "iphone",
                         .color_hex = "#AABBCC",
                         .link_title = "title",
                         .secret_kind = std::nullopt,
                         .secret_expires_at = std::nullopt,
                         .ocr_text = std::nullopt,
                         .image_abs_path = std::nullopt};
  EXPECT_EQ(stored, expected);
  EXPECT_EQ(get_item(db(), stored.id).value(), expected);
  // The raw columns show that the kind is stored by name and that absent values are SQL NULL, not
  // empty text.
  EXPECT_EQ(query(db(),
                  "SELECT kind, rich_text, image_path, ocr_text, secret_kind, secret_expires_at "
                  "FROM clipboard_items"),
            (std::vector<Row>{{"rich_text", "<b>rich</b>", "NULL", "NULL", "NULL", "NULL"}}));
}

TEST_F(RepositoryInsertTest, RepeatOfTheNewestRowBumpsIt) {
  NewClipboardItem first = text_item("A");
  first.source_app_name = "First";
  const ClipboardItem a = store(first);
  // Without the pause both captures could fall in the same millisecond, and the later
  // last_copied_at would not be greater.
  std::this_thread::sleep_for(3ms);
  NewClipboardItem again = text_item("A");
  again.source_app_name = "Second";
  // The hash was set from "A" and stays the same, so the capture still matches. The row keeps its
  // first text and application name; only the count and the last copy time change.
  again.plain_text = "changed";
  const ClipboardItem bumped = store(again);

  EXPECT_EQ(bumped.id, a.id);
  EXPECT_EQ(bumped.copy_count, 2);
  EXPECT_GT(bumped.last_copied_at, a.last_copied_at);
  EXPECT_EQ(bumped.created_at, a.created_at);
  EXPECT_EQ(bumped.source_app_name, "First");
  EXPECT_EQ(bumped.plain_text, "A");
  EXPECT_EQ(query_int(db(), "SELECT count(*) FROM clipboard_items"), 1);

  // Only the newest row is compared: A after B is a new row.
  std::this_thread::sleep_for(3ms);
  store(text_item("B"));
  std::this_thread::sleep_for(3ms);
  const ClipboardItem a_again = store(text_item("A"));
  EXPECT_NE(a_again.id, a.id);
  EXPECT_EQ(a_again.copy_count, 1);
  // The rows are now A, B and A again.
  EXPECT_EQ(query_int(db(), "SELECT count(*) FROM clipboard_items"), 3);
}

TEST_F(RepositoryInsertTest, SecretExpiryFollowsThePolicy) {
  struct Case {
    const char* policy;  // nullptr: no row
    bool expires;
  };
  // A missing row acts like "expire_5m", but an unknown text such as "Expire_5m" gives no expiry.
  // "dont_save" still produces a row here: the insert itself does not refuse the item.
  const Case kCases[] = {
      {nullptr, true}, {"expire_5m", true}, {"keep", false}, {"dont_save", false}, {"Expire_5m", false}};
  int n = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.policy ? c.policy : "<no row>");
    if (c.policy) {
      ASSERT_TRUE(set_setting(db(), "secret_policy", c.policy));
    } else {
      exec(db(), "DELETE FROM settings WHERE key = 'secret_policy';");
    }
    // Five minutes are 300 s. The limits are taken before and after the insert, so the expiry must
    // lie between them however long the insert takes.
    const std::string earliest = format_timestamp(utc_now() + 300s);
    // The counter gives each secret its own hash. With the same text, the next case would only
    // bump the row before it and keep that row's expiry.
    const ClipboardItem item = store(secret_item("secret " + std::to_string(n++)));
    const std::string latest = format_timestamp(utc_now() + 300s);
    EXPECT_TRUE(item.is_sensitive);
    EXPECT_EQ(item.secret_kind, "api_key");
    if (c.expires) {
      ASSERT_TRUE(item.secret_expires_at);
      EXPECT_GE(*item.secret_expires_at, earliest);
      EXPECT_LE(*item.secret_expires_at, latest);
    } else {
      EXPECT_EQ(item.secret_expires_at, std::nullopt);
    }
  }
}

TEST_F(RepositoryInsertTest, BumpedSecretKeepsItsFirstExpiry) {
  const ClipboardItem first = store(secret_item("token"));
  ASSERT_TRUE(first.secret_expires_at);
  // The pause would make a newly computed expiry differ, so equal values show that the first one
  // was kept.
  std::this_thread::sleep_for(3ms);
  const ClipboardItem bumped = store(secret_item("token"));
  EXPECT_EQ(bumped.copy_count, 2);
  EXPECT_EQ(bumped.secret_expires_at, first.secret_expires_at);
}

TEST_F(RepositoryInsertTest, ImageBytesAreWrittenBesideTheRow) {
  NewClipboardItem image;
  image.content_hash = "image-hash";
  image.png_bytes = std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0, 1, 2};
  image.kind = ItemKind::Image;
  image.byte_size = 7;
  const ClipboardItem stored = store(image);
  // The file is named after the row's id, and the row holds the path relative to the data folder.
  EXPECT_EQ(stored.image_path, "images/" + stored.id + ".png");
  // The length of 7 is given because the bytes contain a zero; without it the expected string
  // would end after "PNG".
  EXPECT_EQ(read_file(data_dir() / *stored.image_path), std::string("\x89PNG\0\1\2", 7));
  EXPECT_EQ(stored.kind, ItemKind::Image);
}

TEST_F(RepositoryInsertTest, ImageCaptureFailuresWriteNoRow) {
  NewClipboardItem image;
  image.content_hash = "image-hash";
  image.png_bytes = std::vector<std::uint8_t>{1, 2, 3};

  auto no_folder = insert_or_bump_item(db(), image, std::nullopt);
  ASSERT_FALSE(no_folder);
  EXPECT_EQ(no_folder.error().display(), "internal error: images dir required for image capture");

  // A plain file stands where a parent folder is needed, so creating the images folder below it
  // fails.
  std::ofstream(data_dir() / "a-file").close();
  auto blocked = insert_or_bump_item(db(), image, data_dir() / "a-file" / "images");
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().display(), "internal error: create images dir: Not a directory (os error 20)");

  // Neither failure may leave a row behind, as it would name an image that was never written.
  EXPECT_EQ(query_int(db(), "SELECT count(*) FROM clipboard_items"), 0);
}

TEST_F(RepositoryInsertTest, UnwritableImagesFolderFailsTheWrite) {
  // Root may write whatever the mode says, so the refusal expected below would not occur.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  std::filesystem::create_directories(images_dir());
  // Mode 0500 lets the owner list and enter the folder but not create files in it. It is set back
  // right after the insert, before any ASSERT can end the test, so the folder can be cleaned up.
  ASSERT_EQ(::chmod(images_dir().c_str(), 0500), 0);
  NewClipboardItem image;
  image.content_hash = "image-hash";
  image.png_bytes = std::vector<std::uint8_t>{1, 2, 3};
  auto stored = insert_or_bump_item(db(), image, images_dir());
  ::chmod(images_dir().c_str(), 0700);
  ASSERT_FALSE(stored);
  EXPECT_EQ(stored.error().display(), "internal error: write image: Permission denied (os error 13)");
  EXPECT_EQ(query_int(db(), "SELECT count(*) FROM clipboard_items"), 0);
}

TEST_F(RepositoryInsertTest, KindNamesRoundTripAndOthersReadAsUnsupported) {
  // The two arrays are matched by index, so a new kind must be added at the same place in both.
  const ItemKind kKinds[] = {ItemKind::Text,     ItemKind::Url,           ItemKind::Image,   ItemKind::Color,
                             ItemKind::RichText, ItemKind::FileReference, ItemKind::Snippet, ItemKind::Unsupported};
  const char* const kNames[] = {"text",           "url",     "image",      "color", "rich_text",
                                "file_reference", "snippet", "unsupported"};
  for (std::size_t i = 0; i < std::size(kKinds); ++i) {
    SCOPED_TRACE(kNames[i]);
    EXPECT_EQ(item_kind_name(kKinds[i]), kNames[i]);
    EXPECT_EQ(parse_item_kind(kNames[i]), kKinds[i]);
  }
  insert_row("cap", "2025-01-01T00:00:00.000Z");
  // Names are compared in exact case, and an unknown one does not make the row unreadable: it
  // loads as Unsupported.
  exec(db(), "UPDATE clipboard_items SET kind = 'Text' WHERE id = 'cap';");
  auto item = get_item(db(), "cap");
  ASSERT_TRUE(item && *item);
  EXPECT_EQ((*item)->kind, ItemKind::Unsupported);
}

TEST_F(RepositoryInsertTest, RowReadsFailOnWrongTypesAndMissRowsQuietly) {
  // A missing row is a success that holds no item, which is why the checks below test both the
  // result and the optional inside it.
  EXPECT_EQ(get_item(db(), "nope").value(), std::nullopt);
  insert_row("odd", "2025-01-01T00:00:00.000Z");
  // SQLite keeps text in an integer column when it cannot convert it, so 'many' is really stored
  // and the failure comes when the row is read.
  exec(db(), "UPDATE clipboard_items SET is_pinned = 5, copy_count = 'many' WHERE id = 'odd';");
  auto item = get_item(db(), "odd");
  ASSERT_FALSE(item);
  EXPECT_EQ(item.error().kind(), AppError::Kind::Database);

  // Only the count is mended here, so the successful read shows that the flag of 5 was not the
  // cause of the error.
  exec(db(), "UPDATE clipboard_items SET copy_count = 1 WHERE id = 'odd';");
  item = get_item(db(), "odd");
  ASSERT_TRUE(item && *item);
  EXPECT_TRUE((*item)->is_pinned);  // any non-zero flag is true
  EXPECT_EQ((*item)->image_abs_path, std::nullopt);
}

}  // namespace
}  // namespace quorvane::persistence
