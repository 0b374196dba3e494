#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "shell/invoke.h"

namespace quorvane::shell {

// The one-answer channel behind Responder. `send` receives (ok, JSON text) exactly once; it is called on the
// answering thread and must hand the answer to the main thread itself when needed.
struct Responder::Channel {
  using Send = std::function<void(bool ok, std::string json)>;

  Channel(std::string command_name, Send sender) : command(std::move(command_name)), send(std::move(sender)) {}
  ~Channel() {
    // Dropped unanswered: answer rather than leave the page waiting.
    if (!done.exchange(true)) send(false, nlohmann::json("Command " + command + " gave no answer").dump());
  }

  bool answer(bool ok, std::string json) {
    if (done.exchange(true)) return false;
    send(ok, std::move(json));
    return true;
  }
  bool answered() const { return done.load(); }

  std::string command;
  Send send;
  std::atomic<bool> done{false};
};

}  // namespace quorvane::shell
