/*
 * Starts helper programs for tests, finds them on PATH, collects their output and ends them again.
 * Children get /dev/null for the standard streams a caller does not redirect or capture, so they
 * stay out of the test's own output. The X server is forked by hand because the child must run
 * code of its own before exec; the other programs go through posix_spawnp. A started process is
 * reaped either by run_capture, which waits for its end, or by kill_and_reap, which the server's
 * destructor also uses.
 */
#include "x_session.h"

#include "support/temp_folder.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>

extern char** environ;

namespace quorvane::test_support {

std::unique_ptr<XvfbServer> XvfbServer::start(std::string& why) {
  if (!on_path("Xvfb")) {
    why = "Xvfb is not installed";
    return nullptr;
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    why = "pipe failed";
    return nullptr;
  }
  // The child's copy sits 100 above the pipe's write end: with fds[1] at 4, Xvfb is told
  // "-displayfd 104" and finds the pipe there.
  const std::string fd_text = std::to_string(fds[1] + 100);
  const pid_t pid = fork();
  if (pid == 0) {
    // Linux ties this signal to the thread that forked, so start() has to be called from a thread
    // that lives as long as the server is needed.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(fds[1], fds[1] + 100);  // a copy without close-on-exec for Xvfb to write its display number to
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", fd_text.c_str(), "-noreset", "-nolisten", "tcp", "-screen", "0", "1280x800x24",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  // Without this close the parent would hold the pipe open itself, and an Xvfb that exits early
  // would show up only at the deadline instead of as end of file.
  close(fds[1]);
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The number counts as complete only with its newline, since a read may return part of it. The
  // 200 ms poll lets the deadline be checked again while nothing arrives.
  while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char buf[32];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    kill_and_reap(pid);
    why = "Xvfb did not report a display";
    return nullptr;
  }
  number.resize(number.find('\n'));
  return std::unique_ptr<XvfbServer>(new XvfbServer(pid, ":" + number));
}

XvfbServer::~XvfbServer() { kill_and_reap(pid_); }

bool on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string_view list = path != nullptr ? path : "/usr/bin:/bin";
  while (!list.empty()) {
    const auto colon = list.find(':');
    const std::string dir(list.substr(0, colon));
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
  }
  return false;
}

namespace {

// The pointers borrow from `args`, which must outlive the spawn call; the closing null ends the
// list as exec expects.
std::vector<char*> argv_of(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

pid_t spawn_quiet(const std::vector<std::string>& args, const std::string& stdin_path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, stdin_path.empty() ? "/dev/null" : stdin_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  auto argv = argv_of(args);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

void kill_and_reap(pid_t pid) {
  // spawn_quiet reports failure as -1, and kill() with 0 or -1 would signal a whole group of
  // processes.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  // 100 polls of 20 ms give the process about two seconds to end on SIGTERM before SIGKILL.
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return;
    usleep(20 * 1000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
}

Output run_capture(const std::vector<std::string>& args) {
  int fds[2];
  Output output;
  if (pipe2(fds, O_CLOEXEC) != 0) return output;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  auto argv = argv_of(args);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The child now holds the write end, so the read loop sees end of file once the child's side is
  // closed. Reading before waitpid keeps a child with more output than the pipe holds from
  // blocking forever.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return output;
  }
  char buf[65536];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) output.out.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // Death by a signal gives -1, the same value as a failed start.
  output.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

std::string temp_dir() {
  // Made on first use and removed when the test process ends.
  static const TempFolder folder;
  return folder.path().string();
}

std::string write_temp_file(const std::string& bytes) {
  static std::atomic<int> counter{0};
  const std::string path = temp_dir() + "/input-" + std::to_string(counter++);
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

}  // namespace quorvane::test_support
