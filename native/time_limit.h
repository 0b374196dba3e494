// Running a piece of work with a deadline, without being able to cancel it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace quorvane::native {

using Bytes = std::vector<std::uint8_t>;

// Runs `work` on a detached thread of its own and waits at most `limit` for it. Returns its result, or
// nothing when the limit passes first, `work` throws, or the thread cannot start. When the limit passes, the
// work keeps running to its end and its late result is destroyed by the worker thread itself.
std::optional<Bytes> run_with_time_limit(std::function<std::optional<Bytes>()> work, std::chrono::milliseconds limit);

}  // namespace quorvane::native
