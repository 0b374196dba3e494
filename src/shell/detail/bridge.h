#pragma once

#include <memory>
#include <string>

#include <webkit2/webkit2.h>

namespace quorvane::shell::detail {

class Runtime;
struct WindowState;

// Injects the context's bridge script at document start into pages of the app's own origin in `window`, and
// answers their messages.
void attach_bridge(Runtime& runtime, const std::shared_ptr<WindowState>& window, WebKitUserContentManager* manager);

// Hands `event` with its payload (JSON text, delivered as data) to the bridge of every page of the app's own
// origin. Main thread.
void deliver_event_to_pages(Runtime& runtime, const std::string& event, const std::string& payload_json);

}  // namespace quorvane::shell::detail
