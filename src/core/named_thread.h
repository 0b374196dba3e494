#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "core/result.h"

namespace quorvane {

// Starts a detached thread running `body`, named `name` for debuggers and `ps -L` (the kernel keeps the first
// 15 bytes of a name), with a stack of `stack_bytes`. Fails with Internal "<os error>" when no thread can be
// created.
Result<void> spawn_detached_thread(const std::string& name, std::size_t stack_bytes, std::function<void()> body);

}  // namespace quorvane
