/*
 * Keeps the replies that page messages wait for and sends each answer as a JSON envelope. The list
 * holds the owning pointers and callers get weak handles, so clearing the list makes late answers
 * harmless no-ops.
 */
#include "shell/detail/pending_reply.h"

#include <algorithm>
#include <string>

namespace quorvane::shell::detail {

PendingReply::PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
    : reply_(webkit_script_message_reply_ref(reply)), context_(GObjectRef<JSCContext>::share(context)) {
  ++live_;
}

PendingReply::~PendingReply() { --live_; }

void PendingReply::answer(bool ok, std::string_view json) {
  // `json` is pasted in unparsed, so it must already be valid JSON: true with 5 gives
  // {"ok":true,"value":5}. The page receives the envelope as a string.
  std::string envelope = ok ? "{\"ok\":true,\"value\":" : "{\"ok\":false,\"error\":";
  envelope += json;
  envelope += '}';
  GObjectRef<JSCValue> value(jsc_value_new_string(context_.get(), envelope.c_str()));
  webkit_script_message_reply_return_value(reply_.get(), value.get());
}

std::weak_ptr<PendingReply> PendingReplies::add(WebKitScriptMessageReply* reply, JSCContext* context) {
  replies_.push_back(std::make_shared<PendingReply>(reply, context));
  return replies_.back();
}

void PendingReplies::answer(const std::weak_ptr<PendingReply>& reply, bool ok, std::string_view json) {
  const std::shared_ptr<PendingReply> waiting = reply.lock();
  if (!waiting) return;
  const auto it = std::find(replies_.begin(), replies_.end(), waiting);
  if (it == replies_.end()) return;
  // Removed before answering, so that the same handle finds nothing a second time; `waiting` keeps
  // the reply alive until the answer is sent.
  replies_.erase(it);
  waiting->answer(ok, json);
}

}  // namespace quorvane::shell::detail
