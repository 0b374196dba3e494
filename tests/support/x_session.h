#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace quorvane::test_support {

// A private X server for one test process: Xvfb picks a free display number itself (-displayfd) and dies with
// the test process. It keeps running when its last client leaves (-noreset): a server that resets then refuses
// connections for a moment.
class XvfbServer {
 public:
  // nullptr when Xvfb is not installed or does not come up; `why` then says which.
  static std::unique_ptr<XvfbServer> start(std::string& why);
  ~XvfbServer();
  const std::string& display() const { return display_; }

 private:
  XvfbServer(pid_t pid, std::string display) : pid_(pid), display_(std::move(display)) {}
  pid_t pid_;
  std::string display_;
};

bool on_path(const std::string& program);

// Starts a program with stdin from `stdin_path` (empty: /dev/null) and stdout/stderr on /dev/null; -1 on failure.
pid_t spawn_quiet(const std::vector<std::string>& argv, const std::string& stdin_path = {});
void kill_and_reap(pid_t pid);

struct Output {
  int exit_status = -1;
  std::string out;
};
// Runs a program to its end and returns what it wrote to stdout.
Output run_capture(const std::vector<std::string>& argv);

// Writes bytes to a new file in a temporary folder and returns its path.
std::string write_temp_file(const std::string& bytes);
std::string temp_dir();

}  // namespace quorvane::test_support
