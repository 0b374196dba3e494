#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/app_handle.h"
#include "shell/invoke_payload.h"

namespace quorvane::shell {

// One command request from a page.
struct InvokeRequest {
  std::string command;
  InvokePayload payload;
  std::string window_label;  // the calling web view's window
  AppHandle app;
};

// Takes exactly one answer for a request; later answers are ignored. Copies share the one answer, so a handler
// may keep a copy and answer later from any thread. A request whose every copy is dropped unanswered (after
// the handler returned true) is answered with "Command <name> gave no answer".
class Responder {
 public:
  struct Channel;
  explicit Responder(std::shared_ptr<Channel> channel) : channel_(std::move(channel)) {}
  // Hands its one answer to `send` (ok, JSON text) on the answering thread: how a caller outside the bridge (a
  // test, a benchmark) takes the answer.
  Responder(std::string command, std::function<void(bool ok, std::string json)> send);

  // Answers with `result` (the page's promise resolves with it). Returns false when already answered.
  bool resolve(const nlohmann::json& result) const;
  // Answers with JSON text already written (e.g. an ordered_json's dump, to keep its key order); the text must
  // be one valid JSON value.
  bool resolve_json_text(std::string json_text) const;
  // Answers with an error text (the page's promise rejects with that string). Returns false when already answered.
  bool reject(const std::string& error) const;
  bool answered() const;

  const std::shared_ptr<Channel>& channel() const { return channel_; }

 private:
  std::shared_ptr<Channel> channel_;
};

// Called on the main thread, one request at a time. Returns false for a command it does not know, without
// answering: the shell then answers "Command <name> not found".
using CommandHandler = std::function<bool(InvokeRequest& request, Responder& responder)>;

// "Command <name> not found"
std::string command_not_found_text(const std::string& command);

}  // namespace quorvane::shell
