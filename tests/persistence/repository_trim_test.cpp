/*
 * Checks the deletion paths of the clipboard store, namely the trim by count, the trim by age and
 * the purge of expired secrets, against a real database and real image files. Each test fills the
 * tables through the fixture, calls one of these functions with the connection and the data
 * folder, and then compares the returned count with the rows that remain. Most tests also look at
 * the disk, because a deleted row should take its image along while a failed delete must leave it.
 * Pins and collection memberships shield a row from the two trims but not from the purge.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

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

class RepositoryTrimTest : public testing::StoreTest {
 protected:
  // `count` rows "<prefix>000", "<prefix>001", ... copied one second apart from `start`, the first the oldest,
  // each with an image file.
  void insert_rows(std::string_view prefix, int count, std::string_view start, bool pinned) {
    // The recursive query emits i = 0 before it tests the bound, so `count` must be at least 1.
    // `prefix` lands inside SQL literals that are also printf formats, so it must hold no quote or
    // percent sign. Row i gets `start` plus i seconds for both times, which makes a higher number
    // a newer item.
    exec(db(), "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " + std::to_string(count) +
                   ") INSERT INTO clipboard_items (id, content_hash, kind, image_path, created_at, last_copied_at, "
                   "is_pinned) SELECT printf('" +
                   std::string(prefix) + "%03d', i), 'h', 'image', printf('images/" + std::string(prefix) +
                   "%03d.png', i), t, t, " + (pinned ? "1" : "0") +
                   " FROM (SELECT i, strftime('%Y-%m-%dT%H:%M:%S.000Z', '" + std::string(start) +
                   "', '+' || i || ' seconds') AS t FROM n);");
    // The file name must come out the same as the image_path built by the SQL above. The precision
    // in "%.*s" is needed because a string_view need not end in a NUL.
    for (int i = 0; i < count; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "images/%.*s%03d.png", static_cast<int>(prefix.size()), prefix.data(), i);
      create_image_file(name);
    }
  }
  bool image_exists(std::string_view id) const {
    return std::filesystem::exists(data_dir() / "images" / (std::string(id) + ".png"));
  }
  std::vector<Row> ids() { return query(db(), "SELECT id FROM clipboard_items ORDER BY id"); }
};

TEST_F(RepositoryTrimTest, HistoryTrimDeletesTheOldestUnprotectedItemsAndTheirImages) {
  // The ten pinned rows and the one collection member are a year older than the u rows, so a trim
  // by age alone would take them first. They do not count towards the limit either: 600
  // unprotected rows minus 500 gives 100 deletions, and 10 + 1 + 500 = 511 rows stay.
  insert_rows("p", 10, "2024-01-01", /*pinned=*/true);
  insert_rows("m", 1, "2024-01-01", /*pinned=*/false);
  add_collection("c");
  add_to_collection("c", "m000");
  insert_rows("u", 600, "2025-01-01", /*pinned=*/false);

  auto deleted = trim_history(db(), 500, data_dir());
  ASSERT_TRUE(deleted) << deleted.error().message();
  EXPECT_EQ(*deleted, 100);

  EXPECT_EQ(query_int(db(), "SELECT count(*) FROM clipboard_items"), 511);
  // The zero-padded numbers sort as text in numeric order, so a minimum of u100 means that u000 to
  // u099 are gone.
  EXPECT_EQ(query(db(), "SELECT min(id) FROM clipboard_items WHERE id LIKE 'u%'"), (std::vector<Row>{{"u100"}}));
  EXPECT_EQ(query_int(db(), "SELECT count(*) FROM clipboard_items WHERE is_pinned = 1"), 10);
  EXPECT_EQ(query_int(db(), "SELECT count(*) FROM clipboard_items WHERE id = 'm000'"), 1);
  EXPECT_FALSE(image_exists("u000"));
  EXPECT_FALSE(image_exists("u099"));
  EXPECT_TRUE(image_exists("u100"));
  EXPECT_TRUE(image_exists("p000"));
  EXPECT_TRUE(image_exists("m000"));

  // Within the limit nothing more goes.
  EXPECT_EQ(trim_history(db(), 500, data_dir()), 0);
}

TEST_F(RepositoryTrimTest, LimitBelowOneKeepsTheNewestUnprotectedItem) {
  // Both limits act like 1: of the five u rows four go and u004, the newest, stays. The two pinned
  // rows are newer still but do not take its place.
  for (const std::int64_t limit : {0, -3}) {
    SCOPED_TRACE(limit);
    exec(db(), "DELETE FROM clipboard_items;");
    insert_rows("u", 5, "2025-01-01", false);
    insert_rows("p", 2, "2025-02-01", true);
    EXPECT_EQ(trim_history(db(), limit, data_dir()), 4);
    EXPECT_EQ(ids(), (std::vector<Row>{{"p000"}, {"p001"}, {"u004"}}));
  }
}

TEST_F(RepositoryTrimTest, FailedDeleteTouchesNoFile) {
  insert_rows("u", 3, "2025-01-01", false);
  // The trigger aborts the delete of a row. With limit 1 the trim would take u000 and u001, so the
  // surviving image of u000 shows that a file is not removed when its row could not be.
  exec(db(), "CREATE TRIGGER keep BEFORE DELETE ON clipboard_items BEGIN SELECT RAISE(ABORT, 'kept'); END;");
  auto deleted = trim_history(db(), 1, data_dir());
  ASSERT_FALSE(deleted);
  EXPECT_EQ(deleted.error().display(), "database error");
  EXPECT_TRUE(image_exists("u000"));
  EXPECT_EQ(query_int(db(), "SELECT count(*) FROM clipboard_items"), 3);
}

TEST_F(RepositoryTrimTest, FilesThatCannotBeRemovedAreLeftAndTheRowsStillCount) {
  insert_rows("u", 3, "2025-01-01", false);
  // The file sits beside the data folder and carries that folder's name, so '../<name>' as an
  // image path leads out of the data folder to it.
  const auto outside = data_dir().parent_path() / (data_dir().filename().string() + "-outside.png");
  std::ofstream(outside) << "keep";
  exec(db(), "UPDATE clipboard_items SET image_path = '../" + outside.filename().string() + "' WHERE id = 'u000';");
  std::filesystem::remove(data_dir() / "images" / "u001.png");
  // A folder that is not empty now stands where the image of u001 was, and a plain file remove
  // fails on it.
  std::filesystem::create_directories(data_dir() / "images" / "u001.png" / "inside");

  // Limit 1 deletes the rows u000 and u001. The result is 2 although neither path could be
  // removed, since it counts rows and not files.
  EXPECT_EQ(trim_history(db(), 1, data_dir()), 2);
  EXPECT_TRUE(std::filesystem::exists(outside));
  EXPECT_TRUE(std::filesystem::exists(data_dir() / "images" / "u001.png" / "inside"));
  std::filesystem::remove(outside);
}

TEST_F(RepositoryTrimTest, RetentionDeletesUnprotectedItemsOlderThanTheCutoff) {
  const auto now = utc_now();
  // The 60 seconds on either side of the one-day cutoff absorb the time that passes between this
  // clock reading and the trim.
  const std::string old_time = format_timestamp(now - 86400s - 60s);
  const std::string young_time = format_timestamp(now - 86400s + 60s);
  insert_row("old", old_time, false, "images/old.png");
  create_image_file("images/old.png");
  insert_row("young", young_time);
  insert_row("old-pinned", old_time, true);
  insert_row("old-member", old_time);
  add_collection("c");
  add_to_collection("c", "old-member");
  insert_row("ancient", "2001-01-01T00:00:00.000Z");

  // Zero days turns the age trim off, so even the row from 2001 stays.
  ASSERT_TRUE(set_setting(db(), "retention_days", "0"));
  EXPECT_EQ(trim_retention(db(), data_dir()), 0);
  EXPECT_EQ(query_int(db(), "SELECT count(*) FROM clipboard_items"), 5);

  ASSERT_TRUE(set_setting(db(), "retention_days", "1"));
  // "old" and "ancient" go. "young" is a minute inside the limit, and the other two are equally
  // old but shielded by a pin and by a collection.
  EXPECT_EQ(trim_retention(db(), data_dir()), 2);
  EXPECT_EQ(ids(), (std::vector<Row>{{"old-member"}, {"old-pinned"}, {"young"}}));
  EXPECT_FALSE(std::filesystem::exists(data_dir() / "images" / "old.png"));
}

TEST_F(RepositoryTrimTest, PurgeDeletesExpiredSecretsWhateverProtectsThem) {
  const auto now = utc_now();
  const std::string past = format_timestamp(now - 1s);
  const std::string future = format_timestamp(now + 300s);
  // This row is pinned and sits in two collections, so it has both kinds of protection that hold
  // off the trims. "pending" expires in five minutes and "plain" has no expiry, so neither is due.
  insert_row("expired", "2025-01-01T00:00:00.000Z", /*pinned=*/true, "images/expired.png", past);
  create_image_file("images/expired.png");
  add_collection("c1");
  add_collection("c2");
  add_to_collection("c1", "expired");
  add_to_collection("c2", "expired");
  insert_row("pending", "2025-01-01T00:00:00.000Z", false, std::nullopt, future);
  insert_row("plain", "2025-01-01T00:00:00.000Z");
  add_to_collection("c2", "plain");

  EXPECT_EQ(purge_expired_secrets(db(), data_dir()), 1);
  EXPECT_EQ(ids(), (std::vector<Row>{{"pending"}, {"plain"}}));
  // Both memberships of the purged item must go with it, while the one of "plain" in the shared
  // collection c2 stays.
  EXPECT_EQ(query(db(), "SELECT collection_id, item_id FROM collection_items"), (std::vector<Row>{{"c2", "plain"}}));
  EXPECT_FALSE(std::filesystem::exists(data_dir() / "images" / "expired.png"));
}

}  // namespace
}  // namespace quorvane::persistence
