#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <thread>

#include "shell/plugin.h"

extern char** environ;

namespace quorvane::shell {

bool is_openable_link(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  std::string scheme(url.substr(0, colon));
  for (char& c : scheme) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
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
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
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
