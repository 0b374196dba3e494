#pragma once

#include <atomic>
#include <cstdint>

#include "clipboard/monitor/own_write.h"

namespace quorvane::clipboard::monitor {

// The monitor's gate, shared by the monitor thread and every writer of the pasteboard. All accesses are
// sequentially consistent atomics but those of `own_write`, which locks itself.
struct CaptureGate {
  // The change count the monitor took up last; seeded at start so that what is on the pasteboard then is
  // never captured.
  std::atomic<std::int64_t> last_change_count{-1};
  // The change count whose contents are being read again because nothing usable was found in them.
  std::atomic<std::int64_t> retry_change_count{-1};
  // Retries made for `retry_change_count`, 0 to 8.
  std::atomic<std::uint32_t> retry_count{0};
  // Armed by a writer just before it writes the pasteboard (and disarmed by it when the write fails): the next
  // new change is the program's own and is not captured.
  std::atomic<bool> skip_next{false};
  // What the program's own latest write put on the pasteboard, noted by the writer after the write.
  OwnWrite own_write;
};

}  // namespace quorvane::clipboard::monitor
