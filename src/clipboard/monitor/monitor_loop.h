#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "clipboard/monitor/monitor_context.h"
#include "core/result.h"

namespace quorvane::clipboard::monitor {

inline constexpr std::chrono::milliseconds kPollInterval{400};
inline constexpr std::uint32_t kMaxRetries = 8;
inline constexpr std::size_t kMaxTextBytes = 5'242'880;
// All the pasteboard reads of one change together get this long; an owner slower than that is given up.
inline constexpr std::chrono::milliseconds kChangeReadBudget{2000};

// Seeds the gate with the pasteboard's current change count, so its present contents are never captured.
void seed_capture_gate(MonitorContext& context);

// One poll after the wait: reads the change count and, when it moved, applies the gate, the own-write flag and
// the marker types, then captures the change; every pasteboard read of the change is within one ChangeReads of
// kChangeReadBudget. Writes "clipboard_monitor_error: <message>" when the capture
// fails, with the message of capture_error_text.
void poll_once(MonitorContext& context);

// Takes up one change: reads the settings it starts from (and purges expired secrets) under the store lock, reads
// and classifies the pasteboard without it, then takes the lock again to store the record, trim and announce it,
// so that a slow clipboard owner never keeps the commands or the shelf waiting on the store. Succeeds when the
// capture ended quietly (captured, skipped or handed back for a retry), else gives the error it ended with.
Result<void> capture_change(MonitorContext& context, std::int64_t count, std::int64_t previous);

// The message of a failed capture's line: "database lock poisoned" for a poisoned lock, else the error's display
// text after the step it came from ("read_image: clipboard unavailable").
std::string capture_error_text(const AppError& error);

// The monitor thread's body: seeds the gate, then waits (kPollInterval at most; the pasteboard wakes it early on
// a change) and polls for ever.
[[noreturn]] void clipboard_monitor_loop(MonitorContext& context);

}  // namespace quorvane::clipboard::monitor
