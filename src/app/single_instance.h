#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/result.h"

// One running program per data folder. The first start holds an exclusive lock on "instance.lock" in the data
// folder for its whole life and listens on the owner-only local socket "instance.socket" beside it; a later start
// finds the lock taken, asks the running program through the socket to open its shelf, and ends. Nothing here
// depends on the desktop: the lock and the socket are plain POSIX.

namespace quorvane::app {

// The claim of the program that runs for a data folder: the lock and the listening socket, released with it.
class RunningInstance {
 public:
  ~RunningInstance();
  RunningInstance(const RunningInstance&) = delete;
  RunningInstance& operator=(const RunningInstance&) = delete;

  // Answers later starts on the thread "quorvane-instance": for each request from a process of the same user,
  // runs `open_shelf` and then tells the requester it is done. Call once; later starts that connect before it
  // wait in the socket's queue.
  Result<void> serve(std::function<void()> open_shelf);

  struct Parts;
  explicit RunningInstance(std::unique_ptr<Parts> parts);

 private:
  std::unique_ptr<Parts> parts_;
};

// What a start found: it is the first (and holds `running`), the running program took its request, or the running
// program did not answer (`unreachable` says where it was asked).
struct StartClaim {
  enum class Role { First, HandedOver, Unreachable };
  Role role = Role::First;
  std::unique_ptr<RunningInstance> running;
  std::string unreachable;
};

// Creates the data folder (owner-only) if missing and takes its instance lock. When another process holds it,
// asks that process to open its shelf, waiting up to `limit` for its answer (it may still be starting). Fails with
// Internal when the folder, the lock or the socket cannot be made.
Result<StartClaim> claim_instance(const std::filesystem::path& data_dir, std::chrono::milliseconds limit);

}  // namespace quorvane::app
