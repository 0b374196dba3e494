#include "shell/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string>

#include "core/ascii.h"
#include "core/named_thread.h"

extern char** environ;

namespace quorvane::shell {

bool is_openable_link(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string scheme = ascii_lowered(url.substr(0, colon));
  return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel";
}

namespace {

// Starts `xdg-open <url>` with the URL as one argument; the child is reaped off the main thread.
bool spawn_opener(std::string_view url) {
  std::string program = "xdg-open";
  std::string argument(url);
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  // A thread that cannot start leaves one zombie until the program ends; the link was opened all the same.
  (void)spawn_detached_thread("quorvane-opener", 64 * 1024, [pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  });
  return true;
}

}  // namespace

Plugin url_opener_plugin() {
  Plugin plugin;
  plugin.name = "opener";
  plugin.open_link = [](std::string_view url) {
    if (!is_openable_link(url)) return false;
    spawn_opener(url);
    return true;
  };
  return plugin;
}

}  // namespace quorvane::shell
