/*
 * Feeds page requests to the command handler one at a time; a request that arrives while a handler
 * runs is only queued, and the outermost call's loop takes it afterwards.
 */
#include "shell/detail/command_dispatch.h"

#include "shell/detail/gtk_runtime.h"

namespace quorvane::shell::detail {

void dispatch_invoke(Runtime& runtime, PendingInvoke request) {
  runtime.invoke_queue.push_back(std::move(request));
  if (runtime.dispatching) return;  // a handler is running further up this stack; the loop below picks it up
  runtime.dispatching = true;
  while (!runtime.invoke_queue.empty()) {
    PendingInvoke next = std::move(runtime.invoke_queue.front());
    runtime.invoke_queue.pop_front();
    InvokeRequest invoke{std::move(next.command), std::move(next.payload), std::move(next.label), runtime.handle()};
    Responder responder(next.channel);
    // Drops this loop's own share, so that the channel's end, which answers an unanswered request,
    // depends on the responder's side alone.
    next.channel.reset();
    bool handled = false;
    if (runtime.command_handler) {
      try {
        handled = runtime.command_handler(invoke, responder);
      } catch (const std::exception& e) {
        // The channel takes only its first answer, so a handler that answered and then threw keeps
        // the answer it gave.
        responder.reject("Command " + invoke.command + " failed: " + e.what());
        handled = true;
      } catch (...) {
        responder.reject("Command " + invoke.command + " failed");
        handled = true;
      }
    }
    // A handler that returned true may still answer later, so silence alone is not an error here.
    if (!handled && !responder.answered()) responder.reject(command_not_found_text(invoke.command));
  }
  runtime.dispatching = false;
}

}  // namespace quorvane::shell::detail
