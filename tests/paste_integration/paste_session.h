#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/app_handle.h"

namespace quorvane::paste_testing {

// One command's answer as the page receives it.
struct Answer {
  bool ok = false;
  std::string json;
  nlohmann::json value() const { return nlohmann::json::parse(json); }
};

// The running program, built as the executable builds it (real shell, store, monitor and X11 desktop), with the
// paste target of tests/tools in front. The scenario runs on a thread of its own; commands run on the main thread.
class PasteSession {
 public:
  // Builds and runs the program until `scenario` returns; gives the event loop's exit code.
  static int run(const std::string& paste_target_binary, std::function<void(PasteSession&)> scenario);

  shell::AppHandle& app() { return app_; }

  // The command's answer, waited for (a paste answers once its keys are posted or given up).
  Answer invoke(const std::string& command, const nlohmann::json& args = nlohmann::json::object());
  // How long the last invoke held the main thread.
  std::chrono::steady_clock::duration last_main_thread_time() const { return last_main_thread_time_; }
  // Runs `task` on the main thread and waits for it.
  void on_main(const std::function<void()>& task);

  // Gives the paste target the focus, as the user working in it would.
  void front_target();
  // The same for another window, by its X11 id in decimal (as xdotool writes it).
  void front_window(const std::string& window);
  // Opens the shelf over the front window as the shortcut does (without the open delay).
  void open_shelf();
  bool shelf_visible();
  // Whether the shelf is shown with the keyboard focus, as it is once the desktop has brought it forward.
  bool shelf_in_front();
  // Whether the script expression is true in the shelf's page; false when the page does not answer within 5 s.
  bool page_is(const std::string& expression);
  // What arrived in the paste target, and emptying it.
  std::string target_text() const;
  void clear_target();
  // Waits up to `limit` for the target to hold `text`.
  bool target_shows(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(20));

  // Rows written straight into the store; `created` now.
  void add_item(const std::string& id, const std::string& kind, const std::string& plain_text,
                const std::string& image_path = "");
  void exec(const std::string& sql);
  std::string query_text(const std::string& sql);

  // Reports what went wrong in the session itself (a test fails, a benchmark prints it).
  static inline std::function<void(const std::string&)> report_failure = [](const std::string& what) {
    std::fprintf(stderr, "paste session: %s\n", what.c_str());
  };

  const std::string& data_dir() const { return data_dir_; }
  const std::string& work_dir() const { return work_dir_; }

 private:
  PasteSession(shell::AppHandle app, std::string work_dir);
  static void fail(const std::string& what);

  shell::AppHandle app_;
  std::string work_dir_;
  std::string data_dir_;
  std::string target_file_;
  pid_t target_pid_ = -1;
  std::string target_window_;
  std::chrono::steady_clock::duration last_main_thread_time_{};
};

// Polls `done` every `poll` for up to `limit`.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20),
                std::chrono::milliseconds poll = std::chrono::milliseconds(20));

}  // namespace quorvane::paste_testing
