#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace quorvane::test_support {

// The test file system tests/tools/hang_fs mounted in a folder of its own: "still.txt" answers, every look at
// "stat-hangs/picture.png" and every read of "read-hangs/picture.png" waits until release(), and so do the
// pictures of folders named "stat-hangs-<anything>" and "read-hangs-<anything>". Destroying it stops the server
// (every call still waiting then fails) and unmounts the folder lazily, also after a failed test; destroy it
// before the folder it was mounted under. Code that waits for the file system without a limit would hold a test
// for good: the mount lets every wait go on its own after kReleaseAfter, and released() tells a test that an
// answer came only then.
class HungMount {
 public:
  // Mounts at `folder` (made when missing); the reason why not when this machine refuses (no /dev/fuse, no
  // fusermount3, a mount refused in a container).
  static std::expected<std::unique_ptr<HungMount>, std::string> mount(const std::filesystem::path& folder);
  static constexpr std::chrono::seconds kReleaseAfter{20};
  ~HungMount();
  HungMount(const HungMount&) = delete;
  HungMount& operator=(const HungMount&) = delete;

  std::string path(std::string_view name) const { return (folder_ / name).string(); }
  // Ends every wait, and every later call answers at once.
  void release();
  // Whether release() ran, or kReleaseAfter has passed since the mount.
  bool released() const { return released_; }
  // How many waits have started ("waiting <name>" lines of the server).
  int waits_started() const;

 private:
  HungMount(std::filesystem::path folder, pid_t server, std::filesystem::path log);
  std::filesystem::path folder_;
  pid_t server_;
  std::filesystem::path log_;
  std::atomic<bool> released_{false};
  std::mutex mutex_;  // for the release timer's wait
  std::condition_variable_any stopped_;
  std::jthread release_timer_;
};

}  // namespace quorvane::test_support
