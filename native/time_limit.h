// Running a piece of work with a deadline, asking it to stop when the deadline passes.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace quorvane::native {

using Bytes = std::vector<std::uint8_t>;

// Runs `work` on a detached thread of its own and waits at most `limit` for it. Returns its result, or
// nothing when the limit passes first, `work` throws, or the thread cannot start. When the limit passes, the
// stop token `work` was given is asked to stop, and its late result is destroyed by the worker thread itself.
std::optional<Bytes> run_with_time_limit(std::function<std::optional<Bytes>(std::stop_token)> work,
                                         std::chrono::milliseconds limit);

}  // namespace quorvane::native
