#include "core/bounded_call.h"

#include <condition_variable>
#include <map>
#include <mutex>

#include "core/named_thread.h"

namespace quorvane {
namespace {

constexpr std::size_t kWorkerStackBytes = 256 * 1024;

// The keys of the calls given up that are still running, with how many of each.
struct HungCalls {
  std::mutex mutex;  // guards `keys` and `count`; a leaf
  std::map<std::string, std::size_t> keys;
  std::size_t count = 0;
};

HungCalls& hung_calls() {
  static HungCalls* calls = new HungCalls();  // never destroyed: hung workers may end after main returns
  return *calls;
}

// Shared by the waiting caller and the worker.
struct Handoff {
  std::mutex mutex;  // guards the flags; a leaf
  std::condition_variable finished;
  bool done = false;
  bool abandoned = false;
};

void forget_hung(const std::string& key) {
  HungCalls& calls = hung_calls();
  std::lock_guard lock(calls.mutex);
  if (auto it = calls.keys.find(key); it != calls.keys.end() && --it->second == 0) calls.keys.erase(it);
  --calls.count;
}

}  // namespace

bool run_within(const std::string& key, std::chrono::milliseconds limit, std::function<void()> work) {
  {
    HungCalls& calls = hung_calls();
    std::lock_guard lock(calls.mutex);
    if (calls.count >= kMaxHungCalls || calls.keys.contains(key)) return false;
  }
  auto handoff = std::make_shared<Handoff>();
  auto started = spawn_detached_thread("quorvane-fs", kWorkerStackBytes, [handoff, key, work = std::move(work)] {
    try {
      work();
    } catch (...) {
    }
    bool was_abandoned = false;
    {
      std::lock_guard lock(handoff->mutex);
      handoff->done = true;
      was_abandoned = handoff->abandoned;
    }
    handoff->finished.notify_one();
    if (was_abandoned) forget_hung(key);
  });
  if (!started) return false;

  std::unique_lock lock(handoff->mutex);
  if (handoff->finished.wait_for(lock, limit, [&] { return handoff->done; })) return true;
  handoff->abandoned = true;
  HungCalls& calls = hung_calls();
  std::lock_guard hung_lock(calls.mutex);
  ++calls.keys[key];
  ++calls.count;
  return false;
}

std::size_t hung_call_count() {
  HungCalls& calls = hung_calls();
  std::lock_guard lock(calls.mutex);
  return calls.count;
}

}  // namespace quorvane
