#include "clipboard/monitor/ocr_worker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/timestamp.h"
#include "persistence/store.h"
#include "support/temp_folder.h"

namespace quorvane::clipboard::monitor {
namespace {

namespace fs = std::filesystem;

class OcrWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto connection = persistence::open_history_store(folder_ / "quorvane.sqlite3");
    ASSERT_TRUE(connection.has_value());
    db_ = std::make_unique<persistence::DbState>(std::move(*connection));
    auto guard = db_->lock();
    ASSERT_TRUE(guard->connection()
                    .exec_script("INSERT INTO clipboard_items (id, content_hash, kind, plain_text, created_at, "
                                 "last_copied_at) VALUES ('item-1', 'h', 'image', 'Image 2\xC3\x97"
                                 "2', "
                                 "'2025-01-01T00:00:00.000Z', '2025-01-01T00:00:00.000Z')")
                    .has_value());
  }

  std::optional<std::string> stored_text() {
    auto guard = db_->lock();
    auto statement = guard->connection().prepare("SELECT ocr_text FROM clipboard_items WHERE id = 'item-1'");
    EXPECT_TRUE(statement && statement->step().value_or(false));
    return statement->column_optional_text(0).value_or(std::nullopt);
  }

  void run(const std::optional<std::string>& recognised, const std::string& id = "item-1",
           std::vector<std::uint8_t> png = {1, 2, 3}) {
    run_ocr_job(
        *db_, [this](const nlohmann::ordered_json& payload) { events_.push_back(payload.dump()); },
        [&](std::span<const std::uint8_t>) { return recognised; }, OcrJob{id, std::move(png)});
  }

  test_support::TempFolder folder_;
  std::unique_ptr<persistence::DbState> db_;
  std::vector<std::string> events_;
};

TEST_F(OcrWorkerTest, StoresTheUntrimmedLinesAndAnnouncesThem) {
  run(std::string("first line\nsecond line\nthird\n"));
  EXPECT_EQ(stored_text(), "first line\nsecond line\nthird\n");
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0], R"({"id":"item-1","ocr":true})");
}

TEST_F(OcrWorkerTest, APictureOfASecretBecomesASecretThatExpiresAsThePolicySays) {
  // "sensitive|kind|expiry": the expiry as "none", "later" (after the recognition) or "now" (at it, or before).
  const auto secret_state = [this](const std::string& recognised_at) {
    auto guard = db_->lock();
    auto statement = guard->connection().prepare(
        "SELECT is_sensitive || '|' || ifnull(secret_kind, '-') || '|' || CASE WHEN secret_expires_at IS NULL THEN "
        "'none' WHEN secret_expires_at > ?1 THEN 'later' ELSE 'now' END FROM clipboard_items WHERE id = 'item-1'");
    EXPECT_TRUE(statement && statement->bind_all(recognised_at) && statement->step().value_or(false));
    return statement->column_optional_text(0).value_or(std::nullopt).value_or("");
  };
  struct Case {
    const char* policy;
    std::string recognised;
    std::string state;
  };
  const Case cases[] = {
      {"expire_5m", "Token: ghp_0123456789abcdefghijklmnopqrstuvwxyzAB", "0|-|none"},
      {"expire_5m", "ghp_0123456789abcdefghijklmnopqrstuvwxyzAB", "1|github|later"},
      {"keep", "ghp_0123456789abcdefghijklmnopqrstuvwxyzAB", "1|github|none"},
      {"dont_save", "ghp_0123456789abcdefghijklmnopqrstuvwxyzAB", "1|github|now"},
      {"expire_5m", "an ordinary screenshot", "0|-|none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.policy) + " " + c.recognised);
    {
      auto guard = db_->lock();
      ASSERT_TRUE(guard->connection()
                      .exec_script("UPDATE clipboard_items SET is_sensitive = 0, secret_kind = NULL, "
                                   "secret_expires_at = NULL; UPDATE settings SET value = '" +
                                   std::string(c.policy) + "' WHERE key = 'secret_policy';")
                      .has_value());
    }
    const std::string at = format_timestamp(utc_now() + std::chrono::seconds(1));
    run(c.recognised);
    EXPECT_EQ(stored_text(), c.recognised);
    EXPECT_EQ(secret_state(at), c.state);
  }
}

TEST_F(OcrWorkerTest, AListenerOfTheEventIsRefusedTheLockTheWorkerHolds) {
  std::vector<std::string> answers;
  run_ocr_job(
      *db_,
      [this, &answers](const nlohmann::ordered_json&) {
        auto guard = db_->lock();
        answers.push_back(guard ? "locked" : guard.error().display());
      },
      [](std::span<const std::uint8_t>) { return std::optional<std::string>("text"); }, OcrJob{"item-1", {1}});
  EXPECT_EQ(answers, std::vector<std::string>{"internal error: database lock already held by this thread"});
  EXPECT_EQ(stored_text(), "text");
}

TEST_F(OcrWorkerTest, ARecognitionWithoutTextRecordsTheEmptyTextAndStaysSilent) {
  struct Case {
    const char* name;
    std::optional<std::string> recognised;
    std::string id;
    std::vector<std::uint8_t> png;
    std::optional<std::string> stored;
  };
  const std::vector<Case> kCases = {
      {"no text found", std::nullopt, "item-1", {1}, ""},
      {"only blanks and line feeds", std::string(" \n\t\n\xE3\x80\x80"), "item-1", {1}, ""},
      {"empty image", std::string("text"), "item-1", {}, ""},
      {"item deleted meanwhile", std::string("text"), "gone", {1}, std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    {
      auto guard = db_->lock();
      ASSERT_TRUE(guard->connection().exec_script("UPDATE clipboard_items SET ocr_text = NULL").has_value());
    }
    run(c.recognised, c.id, c.png);
    EXPECT_EQ(stored_text(), c.stored);
    EXPECT_TRUE(events_.empty());
  }
}

// Images of an earlier run whose recognition a crash cut off are recognised once, and only they.
TEST_F(OcrWorkerTest, UnfinishedRecognitionsOfEarlierRunsAreMadeUpForOnce) {
  fs::create_directories(folder_ / "images");
  const auto write_png = [&](const std::string& id, const std::string& bytes) {
    std::ofstream(folder_ / ("images/" + id + ".png"), std::ios::binary) << bytes;
  };
  write_png("words", "W");
  write_png("wordless", "N");
  write_png("done", "W");
  write_png("later", "W");
  {
    auto guard = db_->lock();
    ASSERT_TRUE(guard->connection()
                    .exec_script(R"sql(
      DELETE FROM clipboard_items;
      INSERT INTO clipboard_items (id, content_hash, kind, image_path, ocr_text, created_at, last_copied_at) VALUES
        ('words', 'a', 'image', 'images/words.png', NULL, '2025-01-01T00:00:01.000Z', '2025-01-01T00:00:05.000Z'),
        ('wordless', 'b', 'image', 'images/wordless.png', NULL, '2025-01-01T00:00:02.000Z', '2025-01-01T00:00:04.000Z'),
        ('file-gone', 'c', 'image', 'images/file-gone.png', NULL, '2025-01-01T00:00:03.000Z', '2025-01-01T00:00:03.000Z'),
        ('outside', 'd', 'image', 'images/../words.png', NULL, '2025-01-01T00:00:03.000Z', '2025-01-01T00:00:02.000Z'),
        ('done', 'e', 'image', 'images/done.png', 'read before', '2025-01-01T00:00:04.000Z', '2025-01-01T00:00:06.000Z'),
        ('ran-empty', 'f', 'image', 'images/done.png', '', '2025-01-01T00:00:04.000Z', '2025-01-01T00:00:07.000Z'),
        ('text', 'g', 'text', NULL, NULL, '2025-01-01T00:00:04.000Z', '2025-01-01T00:00:08.000Z'),
        ('later', 'h', 'image', 'images/later.png', NULL, '2025-06-01T00:00:00.000Z', '2025-06-01T00:00:00.000Z');
    )sql")
                    .has_value());
  }
  std::vector<std::string> recognised;
  std::vector<std::string> after;
  const auto run_backlog = [&] {
    recognise_unfinished_images(
        *db_, folder_.path(), "2025-02-01T00:00:00.000Z",
        [this](const nlohmann::ordered_json& payload) { events_.push_back(payload.dump()); },
        [&](std::span<const std::uint8_t> png) -> std::optional<std::string> {
          recognised.emplace_back(png.begin(), png.end());
          if (png.size() == 1 && png[0] == 'W') return "Quorvane reads this picture";
          return std::nullopt;
        },
        [&](const std::string& id) { after.push_back(id); });
  };
  run_backlog();
  EXPECT_EQ(recognised, (std::vector<std::string>{"W", "N"})) << "unreadable files are not handed on";
  EXPECT_EQ(after, (std::vector<std::string>{"words", "wordless", "file-gone", "outside"}));
  EXPECT_EQ(events_, std::vector<std::string>{R"({"id":"words","ocr":true})"});
  {
    auto guard = db_->lock();
    auto statement = guard->connection().prepare(
        "SELECT group_concat(id || '=' || ifnull(ocr_text, 'NULL'), ' ') FROM "
        "(SELECT id, ocr_text FROM clipboard_items ORDER BY id)");
    ASSERT_TRUE(statement && statement->step().value_or(false));
    EXPECT_EQ(statement->column_text(0).value_or(""),
              "done=read before file-gone= later=NULL outside= ran-empty= text=NULL wordless= "
              "words=Quorvane reads this picture");
  }

  // The next start finds nothing left to do.
  recognised.clear();
  after.clear();
  run_backlog();
  EXPECT_TRUE(recognised.empty());
  EXPECT_TRUE(after.empty());
}

}  // namespace
}  // namespace quorvane::clipboard::monitor
