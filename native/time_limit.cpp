#include "time_limit.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace quorvane::native {
namespace {

// Shared by the waiting caller and the worker; whichever finishes last frees it.
struct Handoff {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  bool abandoned = false;
  std::optional<Bytes> result;
  std::stop_source stop;
};

}  // namespace

std::optional<Bytes> run_with_time_limit(std::function<std::optional<Bytes>(std::stop_token)> work,
                                         std::chrono::milliseconds limit) {
  auto handoff = std::make_shared<Handoff>();
  try {
    std::thread([handoff, work = std::move(work)] {
      std::optional<Bytes> result;
      try {
        result = work(handoff->stop.get_token());
      } catch (...) {
        result.reset();
      }
      std::optional<Bytes> late;
      {
        std::lock_guard lock(handoff->mutex);
        if (handoff->abandoned) {
          late = std::move(result);
        } else {
          handoff->result = std::move(result);
          handoff->done = true;
        }
      }
      handoff->finished.notify_one();
      // `late`, a result nobody waits for any more, is released here.
    }).detach();
  } catch (const std::system_error&) {
    return std::nullopt;
  }

  std::unique_lock lock(handoff->mutex);
  if (!handoff->finished.wait_for(lock, limit, [&] { return handoff->done; })) {
    handoff->abandoned = true;
    handoff->stop.request_stop();
    return std::nullopt;
  }
  return std::move(handoff->result);
}

}  // namespace quorvane::native
