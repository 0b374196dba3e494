// The commands that look at a copied file, on a file system that stops answering (tests/tools/hang_fs): each
// answers its error within the file system's time limit and the main thread keeps answering meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "commands/media_commands.h"
#include "desktop_fixture.h"
#include "support/hung_mount.h"

namespace quorvane::commands::testing {
namespace {

using nlohmann::json;

class HungFileSystem : public DesktopCommandTest {
 protected:
  void SetUp() override {
    DesktopCommandTest::SetUp();
    auto mounted = test_support::HungMount::mount(root_ / "mount");
    if (!mounted) GTEST_SKIP() << "no FUSE test file system here: " << mounted.error();
    mount_ = std::move(*mounted);
  }
  void TearDown() override { mount_.reset(); }  // before the temporary folder it is mounted in goes

  std::unique_ptr<test_support::HungMount> mount_;
};

TEST_F(HungFileSystem, CommandsOnAFileThatIsNotAnsweredForAnswerTheirErrorInTime) {
  const std::string stat_hangs = mount_->path("stat-hangs/picture.png");
  const std::string read_hangs = mount_->path("read-hangs/picture.png");
  insert_item({.id = "hung-ref", .kind = "file_reference", .plain_text = stat_hangs});
  struct Case {
    const char* command;
    json args;
    std::string error;
    bool off_main;  // the main thread is let go before the answer
  };
  const Case cases[] = {
      {"file_preview", {{"path", stat_hangs}}, "unsupported clipboard payload", true},
      {"file_preview", {{"path", read_hangs}}, "unsupported clipboard payload", true},
      {"file_type_icon", {{"path", stat_hangs}, {"name", nullptr}}, "unsupported clipboard payload", true},
      // A second look at a path given up does not wait again.
      {"file_preview", {{"path", stat_hangs}}, "unsupported clipboard payload", true},
      // Copying a reference waits on the main thread, for the time limit at most.
      {"copy_item_to_clipboard", {{"id", "hung-ref"}}, "clipboard unavailable", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
    const PendingAnswer pending = start(c.command, c.args);
    EXPECT_FALSE(mount_->released()) << "the main thread waited until the file system answered";
    if (c.off_main) {
      // Another command is answered while this one waits for the file system.
      EXPECT_TRUE(invoke("file_type_icon", {{"name", "other.pdf"}}).ok);
    }
    const Answer answer = wait_on_main(pending);
    EXPECT_FALSE(mount_->released()) << "answered only once the file system answered";
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.json, json(c.error).dump());
  }
  EXPECT_GE(mount_->waits_started(), 2);

  // The lookup of a dragged file looks at it without the store lock.
  const int waits = mount_->waits_started();
  insert_item({.id = "dragged", .kind = "file_reference", .plain_text = mount_->path("stat-hangs-drag/picture.png")});
  std::thread drag([&] { (void)item_drag_file("dragged", *db_, paths_); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (mount_->waits_started() == waits && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_GT(mount_->waits_started(), waits) << "the lookup never reached the file";
  EXPECT_EQ(query("SELECT COUNT(*) FROM clipboard_items"), Rows{{"2"}}) << "the store lock is free meanwhile";
  mount_->release();
  drag.join();
}

}  // namespace
}  // namespace quorvane::commands::testing
