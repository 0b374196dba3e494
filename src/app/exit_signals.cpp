#include "app/exit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "core/named_thread.h"
#include "core/os_error.h"

namespace quorvane::app {
namespace {

int g_signal_pipe_write = -1;

extern "C" void on_termination_signal(int signal_number) {
  const int saved_errno = errno;
  const char byte = static_cast<char>(signal_number);
  (void)!::write(g_signal_pipe_write, &byte, 1);
  errno = saved_errno;
}

}  // namespace

Result<void> exit_on_termination_signals(shell::AppHandle app) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return fail(AppError::internal("signal pipe: " + os_error_text(errno)));
  const int read_end = fds[0];
  g_signal_pipe_write = fds[1];

  auto watcher = spawn_detached_thread("quorvane-signals", 64 * 1024, [read_end, app] {
    char byte = 0;
    while (true) {
      const ssize_t got = ::read(read_end, &byte, 1);
      if (got == 1) {
        app.exit(0);
      } else if (got < 0 && errno == EINTR) {
        continue;
      } else {
        return;
      }
    }
  });
  if (!watcher) return fail(std::move(watcher.error()));

  struct sigaction action {};
  action.sa_handler = on_termination_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal_number : {SIGTERM, SIGINT}) {
    if (::sigaction(signal_number, &action, nullptr) != 0) {
      return fail(AppError::internal("signal handler: " + os_error_text(errno)));
    }
  }
  return {};
}

}  // namespace quorvane::app
