#pragma once

#include <memory>
#include <string>

#include "shell/invoke.h"
#include "shell/invoke_payload.h"

namespace quorvane::shell::detail {

class Runtime;

// A page request waiting for the command handler (requests are handed over one at a time).
struct PendingInvoke {
  std::string command;
  InvokePayload payload;
  std::string label;
  std::shared_ptr<Responder::Channel> channel;
};

// Queues `request` and, unless a handler is already running further up this stack, hands the queue to the
// command handler in order. A request the handler does not know, or that throws, is answered with an error.
// Main thread.
void dispatch_invoke(Runtime& runtime, PendingInvoke request);

}  // namespace quorvane::shell::detail
