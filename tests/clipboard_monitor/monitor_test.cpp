#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "clipboard/image/png_encode.h"
#include "clipboard/monitor/monitor_loop.h"
#include "persistence/repository.h"
#include "persistence/settings.h"
#include "persistence/store.h"
#include "platform/fake/fake_desktop.h"
#include "platform/fake/fake_pasteboard.h"
#include "support/hung_mount.h"
#include "support/temp_folder.h"

namespace quorvane::clipboard::monitor {
namespace {

namespace fs = std::filesystem;
using platform::fake::FakePasteboard;

// A monitor wired to fakes and a fresh store in a temporary folder.
class MonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root() / "images");
    auto connection = persistence::open_history_store(root() / "quorvane.sqlite3");
    ASSERT_TRUE(connection.has_value());
    db_ = std::make_unique<persistence::DbState>(std::move(*connection));
    context_ = std::make_unique<MonitorContext>(
        MonitorContext{pasteboard_, workspace_, *db_, AppPaths{root(), root() / "images"}, gate_,
                       [this](const nlohmann::ordered_json& payload) { events_.push_back(payload.dump()); },
                       [this](std::string id, std::vector<std::uint8_t> png) {
                         ocr_jobs_.push_back({std::move(id), png.size()});
                       },
                       [this](std::string_view line) { error_lines_.emplace_back(line); }});
    workspace_.set_frontmost(platform::RunningApplication{42, "org.example.editor", "Editor"});
    seed_capture_gate(*context_);
  }

  std::int64_t count_rows(const std::string& where = "1") {
    auto guard = db_->lock();
    auto statement = guard->connection().prepare("SELECT COUNT(*) FROM clipboard_items WHERE " + where);
    EXPECT_TRUE(statement.has_value());
    EXPECT_TRUE(statement->step().value_or(false));
    return statement->column_int64(0).value_or(-1);
  }

  void set_setting(const std::string& key, const std::string& value) {
    auto guard = db_->lock();
    ASSERT_TRUE(persistence::set_setting(guard->connection(), key, value).has_value());
  }

  void copy_text(std::string text, std::vector<std::string> extra_types = {}) {
    FakePasteboard::Contents contents;
    std::vector<std::string> types{std::string(platform::kStringType)};
    types.insert(types.end(), extra_types.begin(), extra_types.end());
    contents.types = types;
    contents.items = std::vector<platform::PasteboardItem>{{{{std::string(platform::kStringType), text}}}};
    contents.data = {{std::string(platform::kStringType), std::move(text)}};
    pasteboard_.set_contents(std::move(contents));
  }

  const fs::path& root() const { return folder_.path(); }

  test_support::TempFolder folder_;
  FakePasteboard pasteboard_;
  platform::fake::FakeWorkspace workspace_;
  CaptureGate gate_;
  std::unique_ptr<persistence::DbState> db_;
  std::unique_ptr<MonitorContext> context_;
  std::vector<std::string> events_;
  std::vector<std::pair<std::string, std::size_t>> ocr_jobs_;
  std::vector<std::string> error_lines_;
};

TEST_F(MonitorTest, ContentPresentAtStartIsNotCapturedButTheNextCopyIs) {
  copy_text("before start");
  MonitorTest::SetUp();
  poll_once(*context_);
  EXPECT_EQ(count_rows(), 0);

  copy_text("after start");
  poll_once(*context_);
  EXPECT_EQ(count_rows("plain_text = 'after start' AND source_app_id = 'org.example.editor'"), 1);
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_TRUE(events_[0].starts_with("{\"id\":\""));
}

TEST_F(MonitorTest, OwnWriteIsSkippedOnceAndDisarmsTheGate) {
  gate_.skip_next = true;
  copy_text("written by us");
  poll_once(*context_);
  EXPECT_EQ(count_rows(), 0);
  EXPECT_FALSE(gate_.skip_next.load());

  copy_text("the user's copy");
  poll_once(*context_);
  EXPECT_EQ(count_rows(), 1);
}

TEST_F(MonitorTest, SkipsMarkedPausedAndOtherDeviceChanges) {
  struct Case {
    const char* name;
    std::vector<std::string> types;
    std::vector<std::pair<std::string, std::string>> settings;
    std::int64_t rows;
    std::optional<std::string> origin;
  };
  const std::vector<Case> kCases = {
      {"transient", {"org.nspasteboard.TransientType"}, {}, 0, std::nullopt},
      {"concealed", {"org.nspasteboard.ConcealedType"}, {}, 0, std::nullopt},
      {"paused", {}, {{"capture_enabled", "false"}}, 0, std::nullopt},
      {"other device refused", {"com.apple.is-remote-clipboard"}, {{"save_from_iphone", "false"}}, 0, std::nullopt},
      {"other device kept", {"com.apple.is-remote-clipboard"}, {}, 1, "iphone"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    {
      auto guard = db_->lock();
      ASSERT_TRUE(guard->connection().exec_script("DELETE FROM clipboard_items").has_value());
    }
    set_setting("capture_enabled", "true");
    set_setting("save_from_iphone", "true");
    for (const auto& [key, value] : c.settings) set_setting(key, value);
    copy_text(std::string("text for ") + c.name, c.types);
    poll_once(*context_);
    EXPECT_EQ(count_rows(), c.rows);
    if (c.origin) {
      EXPECT_EQ(count_rows("device_origin = '" + *c.origin + "'"), 1);
    }
  }
  // A marked change is not handed back for another read.
  EXPECT_EQ(gate_.retry_count.load(), 0u);
}

TEST_F(MonitorTest, AnOwnerThatQuitsHandsOnlyTheCopyStoredLastBack) {
  std::vector<std::string> handed;
  context_->owner_gone_after_capture = [&](std::string id) { handed.push_back(std::move(id)); };
  auto newest_id = [&] {
    auto guard = db_->lock();
    auto statement = guard->connection().prepare("SELECT id FROM clipboard_items ORDER BY last_copied_at DESC, rowid DESC");
    EXPECT_TRUE(statement.has_value() && statement->step().value_or(false));
    return statement->column_text(0).value_or("");
  };
  struct Case {
    const char* name;
    std::function<void()> last_change;
    bool handed_back;
  };
  const Case kCases[] = {
      {"stored copy", [&] { copy_text("stored"); }, true},
      {"concealed copy", [&] { copy_text("hunter2", {std::string(platform::kConcealedType)}); }, false},
      {"transient copy", [&] { copy_text("one-time code", {std::string(platform::kTransientType)}); }, false},
      {"the program's own write",
       [&] {
         gate_.skip_next = true;
         copy_text("written back");
       },
       false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    handed.clear();
    copy_text(std::string("earlier copy before ") + c.name);
    poll_once(*context_);
    c.last_change();
    poll_once(*context_);
    const std::int64_t rows = count_rows();
    pasteboard_.lose_owner();
    poll_once(*context_);
    EXPECT_EQ(count_rows(), rows) << "the owner's going records nothing";
    EXPECT_EQ(handed, c.handed_back ? std::vector<std::string>{newest_id()} : std::vector<std::string>{});
  }
  EXPECT_EQ(gate_.retry_count.load(), 0u) << "an owner gone is not read again";
}

TEST_F(MonitorTest, NothingUsableIsReadNineTimesThenGivenUp) {
  FakePasteboard::Contents empty;
  empty.types = std::vector<std::string>{"application/x-unknown"};
  pasteboard_.set_contents(empty);
  int captures_attempted = 0;
  for (int poll = 0; poll < 12; ++poll) {
    const auto before = pasteboard_.read_calls();
    poll_once(*context_);
    if (pasteboard_.read_calls() > before + 1) ++captures_attempted;  // more than the marker read
  }
  EXPECT_EQ(captures_attempted, 9);
  EXPECT_EQ(count_rows(), 0);

  copy_text("a real copy");
  poll_once(*context_);
  EXPECT_EQ(count_rows(), 1);
}

TEST_F(MonitorTest, TextLengthLimitIsInclusive) {
  copy_text(std::string(kMaxTextBytes, 'a'));
  poll_once(*context_);
  EXPECT_EQ(count_rows(), 1);

  copy_text(std::string(kMaxTextBytes + 1, 'b'));
  poll_once(*context_);
  EXPECT_EQ(count_rows(), 1);
  EXPECT_TRUE(error_lines_.empty());
  EXPECT_EQ(gate_.retry_count.load(), 0u);
}

TEST_F(MonitorTest, HtmlLongerThanTheTextLimitIsDroppedAndTheTextKept) {
  const auto copy_with_html = [this](const std::string& text, std::string html) {
    FakePasteboard::Contents contents;
    contents.types = std::vector<std::string>{std::string(platform::kStringType), std::string(platform::kHtmlType)};
    contents.items = std::vector<platform::PasteboardItem>{{{{std::string(platform::kStringType), text}}}};
    contents.data = {{std::string(platform::kStringType), text}, {std::string(platform::kHtmlType), std::move(html)}};
    pasteboard_.set_contents(std::move(contents));
    poll_once(*context_);
  };
  const auto stored = [this](const std::string& text) {
    auto guard = db_->lock();
    auto row = guard->connection().prepare(
        "SELECT kind, rich_text IS NULL, IFNULL(length(rich_text), 0), byte_size FROM clipboard_items "
        "WHERE plain_text = ?1");
    EXPECT_TRUE(row && row->bind(1, text) && row->step().value_or(false)) << text;
    return std::tuple(row->column_text(0).value_or(""), row->column_int64(1).value_or(-1),
                      row->column_int64(2).value_or(-1), row->column_int64(3).value_or(-1));
  };
  const std::string open = "<b>", close = "</b>";
  copy_with_html("just at the limit", open + std::string(kMaxTextBytes - 7, 'x') + close);
  copy_with_html("over the limit", open + std::string(kMaxTextBytes - 6, 'x') + close);
  EXPECT_EQ(stored("just at the limit"), std::tuple(std::string("rich_text"), std::int64_t{0},
                                                    static_cast<std::int64_t>(kMaxTextBytes), std::int64_t{17}));
  EXPECT_EQ(stored("over the limit"),
            std::tuple(std::string("text"), std::int64_t{1}, std::int64_t{0}, std::int64_t{14}));
  EXPECT_TRUE(error_lines_.empty());
}

TEST_F(MonitorTest, SecretsFollowThePolicy) {
  const std::string token = "ghp_" + std::string(36, 'A');
  set_setting("secret_policy", "dont_save");
  copy_text(token);
  poll_once(*context_);
  EXPECT_EQ(count_rows(), 0);
  EXPECT_TRUE(events_.empty());

  set_setting("secret_policy", "keep");
  copy_text(token);
  poll_once(*context_);
  EXPECT_EQ(count_rows("is_sensitive = 1 AND secret_kind IS NOT NULL AND secret_expires_at IS NULL"), 1);
}

TEST_F(MonitorTest, HistoryLimitReadFailureKeepsTheRowAndReportsOnce) {
  {
    auto guard = db_->lock();
    // A value of the wrong type makes the read fail while the rest of the settings stay readable.
    ASSERT_TRUE(
        guard->connection().exec_script("UPDATE settings SET value = X'3130' WHERE key = 'history_limit'").has_value());
  }
  copy_text("stored anyway");
  poll_once(*context_);
  EXPECT_EQ(count_rows(), 1);
  EXPECT_TRUE(events_.empty());
  ASSERT_EQ(error_lines_.size(), 1u);
  EXPECT_EQ(error_lines_[0], "clipboard_monitor_error: database error\n");
}

TEST_F(MonitorTest, RepeatedCopyBumpsAndEmitsTheSameId) {
  copy_text("twice");
  poll_once(*context_);
  copy_text("twice");
  poll_once(*context_);
  EXPECT_EQ(count_rows("copy_count = 2"), 1);
  ASSERT_EQ(events_.size(), 2u);
  EXPECT_EQ(events_[0], events_[1]);
}

TEST_F(MonitorTest, RepeatedImageBumpsAndStartsRecognitionEachTime) {
  const std::vector<std::uint8_t> rgba(4 * 3 * 4, 0x80);
  const auto png = encode_png(rgba, 4, 3);
  ASSERT_TRUE(png.has_value());
  for (int copy = 0; copy < 2; ++copy) {
    FakePasteboard::Contents contents;
    contents.types = std::vector<std::string>{std::string(platform::kPngType)};
    contents.items = std::vector<platform::PasteboardItem>{platform::PasteboardItem{}};
    contents.data = {{std::string(platform::kPngType), std::string(png->begin(), png->end())}};
    pasteboard_.set_contents(std::move(contents));
    poll_once(*context_);
  }
  EXPECT_EQ(count_rows("kind = 'image' AND copy_count = 2 AND plain_text = 'Image 4\xC3\x97"
                       "3'"),
            1);
  ASSERT_EQ(ocr_jobs_.size(), 2u);
  EXPECT_EQ(ocr_jobs_[0], ocr_jobs_[1]);
  EXPECT_TRUE(fs::exists(root() / "images" / (ocr_jobs_[0].first + ".png")));
}

TEST_F(MonitorTest, ReadFailuresAndFileReferences) {
  FakePasteboard::Contents corrupt_tiff;
  corrupt_tiff.types = std::vector<std::string>{std::string(platform::kTiffType)};
  // A TIFF header whose directory offset (" not") lies past the end of the data.
  corrupt_tiff.data = {{std::string(platform::kTiffType), std::string("II*\0 not really a tiff", 22)}};
  pasteboard_.set_contents(corrupt_tiff);
  poll_once(*context_);
  ASSERT_EQ(error_lines_.size(), 1u);
  EXPECT_EQ(error_lines_[0], "clipboard_monitor_error: read_image: clipboard unavailable\n");

  FakePasteboard::Contents nil_items;
  nil_items.items = std::nullopt;
  pasteboard_.set_contents(nil_items);
  poll_once(*context_);
  ASSERT_EQ(error_lines_.size(), 2u);
  EXPECT_EQ(error_lines_[1], "clipboard_monitor_error: clipboard unavailable\n");

  // A text naming an existing file becomes a reference to it; a missing file stays text.
  std::ofstream(root() / "notes.txt") << "words";
  copy_text("  " + root().string() + "/notes.txt ");
  poll_once(*context_);
  EXPECT_EQ(count_rows("kind = 'file_reference' AND link_title = 'notes.txt'"), 1);
  // The store and the files SQLite keeps beside it are never referenced, under any name.
  for (const char* name : {"/quorvane.sqlite3", "/quorvane.sqlite3-wal", "/images/../quorvane.sqlite3"}) {
    copy_text(root().string() + name);
    poll_once(*context_);
  }
  EXPECT_EQ(count_rows("link_title LIKE 'quorvane.sqlite3%' OR plain_text LIKE '%quorvane.sqlite3%'"), 0);
  copy_text(root().string() + "/missing.txt");
  poll_once(*context_);
  EXPECT_EQ(count_rows("kind = 'text'"), 1);
  // The part before a NUL byte names a file, the whole text does not.
  copy_text(root().string() + std::string("\0/missing.txt", 13));
  poll_once(*context_);
  EXPECT_EQ(count_rows("kind = 'text'"), 2);
}

// A copied path whose file system stops answering (tests/tools/hang_fs) is given up after its time: the copy is
// kept as the text it is, and the store answers meanwhile.
TEST_F(MonitorTest, APathWhoseFileSystemStopsAnsweringIsGivenUpInTime) {
  auto mount = test_support::HungMount::mount(root() / "mount");
  if (!mount) GTEST_SKIP() << "no FUSE test file system here: " << mount.error();
  copy_text((*mount)->path("stat-hangs/picture.png"));
  std::thread poll([&] { poll_once(*context_); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((*mount)->waits_started() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_EQ(count_rows(), 0) << "the store lock is free while the capture waits";
  poll.join();
  EXPECT_FALSE((*mount)->released()) << "the capture waited until the file system answered";
  EXPECT_EQ(count_rows("kind = 'text'"), 1);
}

TEST_F(MonitorTest, AListenerOfTheEventIsRefusedTheLockTheCaptureHolds) {
  // The event goes out while the capture holds the store lock, and native listeners run on the emitting thread:
  // one that reads the store must get an answer rather than wait for ever.
  std::vector<std::string> answers;
  context_->emit_history_changed = [this, &answers](const nlohmann::ordered_json&) {
    auto guard = db_->lock();
    answers.push_back(guard ? "locked" : guard.error().display());
  };
  copy_text("announced");
  poll_once(*context_);
  EXPECT_EQ(answers, std::vector<std::string>{"internal error: database lock already held by this thread"});
  EXPECT_EQ(count_rows("plain_text = 'announced'"), 1);
  EXPECT_TRUE(error_lines_.empty());
}

TEST_F(MonitorTest, ThePasteboardIsReadWithoutTheStoreLockAsOneChange) {
  // A slow owner must not keep the commands and the shelf's opening waiting on the store: a reader of the store
  // during any pasteboard read gets it.
  std::vector<std::string> during_reads;
  pasteboard_.set_read_hook([&] {
    auto guard = db_->lock();
    during_reads.push_back(guard ? "store free" : guard.error().display());
  });
  const int outside_before = pasteboard_.reads_outside_change();
  copy_text("read as one change", {"text/html"});
  poll_once(*context_);
  pasteboard_.set_read_hook(nullptr);
  EXPECT_EQ(count_rows("plain_text = 'read as one change'"), 1);
  ASSERT_FALSE(during_reads.empty());
  EXPECT_EQ(std::count(during_reads.begin(), during_reads.end(), "store free"), std::ssize(during_reads));
  EXPECT_EQ(pasteboard_.reads_outside_change(), outside_before) << "every read of the change shares one budget";
  EXPECT_EQ(pasteboard_.last_change_budget(), kChangeReadBudget);
  EXPECT_EQ(kChangeReadBudget, std::chrono::milliseconds(2000));
}

TEST_F(MonitorTest, PoisonedLockIsReported) {
  copy_text("never stored");
  try {
    auto guard = db_->lock();
    throw std::runtime_error("a holder failed");
  } catch (const std::runtime_error&) {}
  poll_once(*context_);
  ASSERT_EQ(error_lines_.size(), 1u);
  EXPECT_EQ(error_lines_[0], "clipboard_monitor_error: database lock poisoned\n");
}

}  // namespace
}  // namespace quorvane::clipboard::monitor
