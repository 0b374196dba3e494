/*
 * Forks, runs the work in the child and sends one 64-bit number back through a pipe: the child's
 * VmPeak after the work minus its VmPeak before it. The parent closes its write end first, so its
 * read ends even if the child dies early, and it throws unless the number arrived whole and the
 * child exited with 0.
 */
#include "address_space_probe.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <string>

namespace quorvane::clipboard::testing {
namespace {

std::uint64_t peak_address_space() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // The kernel gives the value in kB, so "VmPeak: 2048 kB" becomes 2048 * 1024 = 2097152; stoull
    // skips leading blanks and stops at the unit.
    if (line.starts_with("VmPeak:")) return std::stoull(line.substr(7)) * 1024;
  }
  return 0;
}

}  // namespace

std::uint64_t peak_address_space_growth(const std::function<void()>& work) {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // A new process starts its peak at its current size.
    ::close(fds[0]);
    const std::uint64_t before = peak_address_space();
    work();
    const std::uint64_t growth = peak_address_space() - before;
    const bool written = ::write(fds[1], &growth, sizeof growth) == sizeof growth;
    ::_exit(written ? 0 : 1);
  }
  ::close(fds[1]);
  std::uint64_t growth = 0;
  const bool read_all = ::read(fds[0], &growth, sizeof growth) == sizeof growth;
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!read_all || !WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("probe child failed");
  return growth;
}

}  // namespace quorvane::clipboard::testing
