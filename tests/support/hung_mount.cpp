/*
 * Runs the hanging file system as a child process and controls it through signals and a log file.
 * mount() forks the server and polls until a file in the mount answers; release() signals the
 * server to let its waits go, and waits_started() counts them from the log. A timer thread calls
 * release() if the test has not ended in time, and the destructor stops that thread before it
 * touches the server.
 */
#include "support/hung_mount.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace quorvane::test_support {
namespace {

namespace fs = std::filesystem;

std::string file_text(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void lazy_unmount(const fs::path& folder) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::execlp("fusermount3", "fusermount3", "-u", "-z", folder.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Waiting here means the unmount attempt is over before the caller removes the folder. Its exit
  // status is ignored.
  if (child > 0) ::waitpid(child, nullptr, 0);
}

}  // namespace

HungMount::HungMount(fs::path folder, pid_t server, fs::path log)
    : folder_(std::move(folder)), server_(server), log_(std::move(log)) {
  release_timer_ = std::jthread([this](std::stop_token stop) {
    std::unique_lock lock(mutex_);
    // The predicate is always false, so only the time limit or a stop request ends this wait.
    stopped_.wait_for(lock, stop, kReleaseAfter, [] { return false; });
    if (!stop.stop_requested()) release();
  });
}

std::expected<std::unique_ptr<HungMount>, std::string> HungMount::mount(const fs::path& folder) {
  if (::access("/dev/fuse", R_OK | W_OK) != 0) return std::unexpected("no usable /dev/fuse on this machine");
  std::error_code error;
  fs::create_directories(folder, error);
  const fs::path log = folder.string() + ".log";
  const pid_t server = ::fork();
  if (server < 0) return std::unexpected("fork failed");
  if (server == 0) {
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    ::dup2(out, STDERR_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::execl(QUORVANE_HANG_FS, QUORVANE_HANG_FS, folder.c_str(), "-f", "-o", "auto_unmount",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // From here on, each early return destroys `mounted`, which cleans up the server, the mount and
  // the log.
  std::unique_ptr<HungMount> mounted(new HungMount(folder, server, log));
  // The mount is there once the file that always answers is.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  struct stat info {};
  while (::stat((folder / "still.txt").c_str(), &info) != 0) {
    int status = 0;
    if (::waitpid(server, &status, WNOHANG) == server) {
      // waitpid() has already reaped the server, so the destructor must not signal a process id
      // that may be in use again.
      mounted->server_ = -1;
      // The log is read into the message before `mounted` is destroyed and deletes it.
      return std::unexpected("the FUSE mount was refused: " + file_text(log));
    }
    if (std::chrono::steady_clock::now() > deadline) return std::unexpected("the FUSE mount never came up");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return mounted;
}

HungMount::~HungMount() {
  release_timer_.request_stop();
  // Once the timer has been joined, it can no longer send a signal to a server that is already
  // reaped.
  release_timer_.join();
  if (server_ > 0) {
    // A killed server fails every call still waiting on it (ENOTCONN), so no thread of the test stays stuck.
    ::kill(server_, SIGKILL);
    ::waitpid(server_, nullptr, 0);
  }
  lazy_unmount(folder_);
  std::error_code error;
  fs::remove(folder_, error);
  fs::remove(log_, error);
}

void HungMount::release() {
  // Set before the signal, so a test whose call returns because of it already sees released() as
  // true.
  released_ = true;
  if (server_ > 0) ::kill(server_, SIGUSR1);
}

int HungMount::waits_started() const {
  std::istringstream lines(file_text(log_));
  int count = 0;
  // Counted afresh from the whole log at each call; other output of the server is skipped.
  for (std::string line; std::getline(lines, line);) count += line.starts_with("waiting ") ? 1 : 0;
  return count;
}

}  // namespace quorvane::test_support
