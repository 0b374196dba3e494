#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/window.h"

namespace quorvane::shell {

// Native listener of an emitted event; called on the thread that emits.
using EventListener = std::function<void(const nlohmann::json& payload)>;
using ListenerId = std::uint64_t;

enum class WindowEventKind { CloseRequested, Focused, Unfocused, Destroyed };

// A window event, delivered on the main thread. Only CloseRequested can be prevented.
class WindowEvent {
 public:
  WindowEvent(Window window, WindowEventKind kind) : window_(std::move(window)), kind_(kind) {}

  const Window& window() const { return window_; }
  const std::string& label() const { return window_.label(); }
  WindowEventKind kind() const { return kind_; }
  // Keeps the window open (CloseRequested only).
  void prevent_close() { close_prevented_ = true; }
  bool close_prevented() const { return close_prevented_; }

 private:
  Window window_;
  WindowEventKind kind_;
  bool close_prevented_ = false;
};

enum class RunEventKind {
  Ready,          // the configured windows exist and set-up has run
  ExitRequested,  // the last window closed or exit was asked for; prevent_exit keeps the loop running
  Exit,           // the loop is about to end
};

class RunEvent {
 public:
  RunEvent(RunEventKind kind, std::optional<int> exit_code = std::nullopt) : kind_(kind), exit_code_(exit_code) {}

  RunEventKind kind() const { return kind_; }
  // The code asked for with AppHandle::exit, when there was one.
  std::optional<int> exit_code() const { return exit_code_; }
  void prevent_exit() { exit_prevented_ = true; }
  bool exit_prevented() const { return exit_prevented_; }

 private:
  RunEventKind kind_;
  std::optional<int> exit_code_;
  bool exit_prevented_ = false;
};

}  // namespace quorvane::shell
