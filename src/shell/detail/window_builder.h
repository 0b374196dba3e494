#pragma once

#include <expected>
#include <string>

#include "shell/app_context.h"
#include "shell/window.h"

namespace quorvane::shell::detail {

class Runtime;

// Builds a window and its web view from `config`, registers it under its label and starts loading its page.
// Main thread. Fails when the loop has ended, the label is taken or GTK cannot make the window.
std::expected<Window, std::string> create_window(Runtime& runtime, const WindowConfig& config);

}  // namespace quorvane::shell::detail
