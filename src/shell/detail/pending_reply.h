#pragma once

// Internal to the shell: the replies a page's messages wait for. Includes WebKit; main thread only.

#include <atomic>
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include <webkit2/webkit2.h>

#include "shell/detail/gobject_ref.h"

namespace quorvane::shell::detail {

// One message's reply: WebKit's reply object and the JavaScript context the answer is made in.
class PendingReply {
 public:
  // Takes a reference to each.
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context);
  ~PendingReply();
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  // Answers the page with the text {"ok":<ok>,"value"|"error":<json>}; `json` is one JSON value.
  void answer(bool ok, std::string_view json);

  // How many replies exist in the process (answered replies are gone), for tests of their release.
  static int live() { return live_.load(); }

 private:
  GlibOwned<WebKitScriptMessageReply, webkit_script_message_reply_unref> reply_;
  GObjectRef<JSCContext> context_;
  static inline std::atomic<int> live_{0};
};

// The replies one window's page is waiting for. Each is answered at most once and dropped then; whatever is
// still waiting when the window or the loop goes away is released with release_all.
class PendingReplies {
 public:
  // Keeps a new reply until it is answered or released. The handle does not keep it alive.
  std::weak_ptr<PendingReply> add(WebKitScriptMessageReply* reply, JSCContext* context);
  // Answers `reply` and drops it; does nothing when it was released or answered already.
  void answer(const std::weak_ptr<PendingReply>& reply, bool ok, std::string_view json);
  // Drops every reply unanswered (WebKit then settles the page's promise itself).
  void release_all() { replies_.clear(); }
  std::size_t size() const { return replies_.size(); }

 private:
  std::vector<std::shared_ptr<PendingReply>> replies_;
};

}  // namespace quorvane::shell::detail
