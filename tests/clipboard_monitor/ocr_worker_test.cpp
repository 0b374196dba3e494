#include "clipboard/monitor/ocr_worker.h"

#include <gtest/gtest.h>

#include <filesystem>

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

TEST_F(OcrWorkerTest, StoresNothingAndStaysSilentWhenThereIsNothingToStore) {
  struct Case {
    const char* name;
    std::optional<std::string> recognised;
    std::string id;
    std::vector<std::uint8_t> png;
  };
  const std::vector<Case> kCases = {
      {"no text found", std::nullopt, "item-1", {1}},
      {"only blanks and line feeds", std::string(" \n\t\n\xE3\x80\x80"), "item-1", {1}},
      {"empty image", std::string("text"), "item-1", {}},
      {"item deleted meanwhile", std::string("text"), "gone", {1}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    run(c.recognised, c.id, c.png);
    EXPECT_EQ(stored_text(), std::nullopt);
    EXPECT_TRUE(events_.empty());
  }
}

}  // namespace
}  // namespace quorvane::clipboard::monitor
