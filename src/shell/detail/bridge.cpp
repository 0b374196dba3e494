// The page's side of the shell: injecting the bridge script (web/shell-bridge) and handling its messages.

#include "shell/detail/bridge.h"

#include <cstdio>

#include "core/uuid.h"
#include "shell/detail/app_origin.h"
#include "shell/detail/bridge_message.h"
#include "shell/detail/capability.h"
#include "shell/detail/command_dispatch.h"
#include "shell/detail/gobject_ref.h"
#include "shell/detail/gtk_runtime.h"
#include "shell/detail/pending_reply.h"
#include "shell/detail/responder_channel.h"

namespace quorvane::shell::detail {

namespace {

constexpr const char kHandlerName[] = "quorvane";

struct HandlerData {
  std::weak_ptr<Runtime> runtime;
  std::weak_ptr<WindowState> window;
  // Known to the bridge script of the window's top frame alone: every frame of the page may post to the message
  // handler, but only the app's own page, in the main frame, holds this.
  std::string token;
};

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto* handler_data = static_cast<HandlerData*>(data);
  auto runtime = handler_data->runtime.lock();
  auto window = handler_data->window.lock();
  if (!runtime || !window || window->web_view == nullptr) {
    webkit_script_message_reply_return_error_message(reply, "window is closed");
    return TRUE;
  }
  // Checked for every message: only pages of the app's own origin hold the bridge.
  const char* uri = webkit_web_view_get_uri(window->web_view);
  if (uri == nullptr || !is_app_origin(uri)) {
    webkit_script_message_reply_return_error_message(reply, "the shell bridge is not available to this page");
    return TRUE;
  }
  std::optional<BridgeMessage> parsed;
  if (jsc_value_is_string(value)) {
    const GlibOwned<char, g_free> text(jsc_value_to_string(value));
    parsed = parse_bridge_message(text.get());
  }
  if (!parsed) {
    webkit_script_message_reply_return_error_message(reply, "malformed bridge message");
    return TRUE;
  }
  nlohmann::json& message = parsed->fields;
  if (handler_data->token.empty() || message.value("token", "") != handler_data->token) {
    webkit_script_message_reply_return_error_message(reply, "the shell bridge is not available to this page");
    return TRUE;
  }
  message.erase("token");

  // The window keeps the reply; an answer arriving after the window or the loop has gone finds nothing to answer.
  const std::weak_ptr<PendingReply> pending = window->replies.add(reply, jsc_value_get_context(value));
  std::weak_ptr<Runtime> weak_runtime = runtime;
  std::weak_ptr<WindowState> weak_window = window;
  auto send = [weak_runtime, weak_window, pending](bool ok, std::string json) {
    auto deliver = [weak_window, pending, ok](const std::string& text) {
      if (auto target = weak_window.lock()) target->replies.answer(pending, ok, text);
    };
    auto rt = weak_runtime.lock();
    if (!rt) return;
    if (rt->on_main_thread()) {
      deliver(json);
    } else {
      rt->post([deliver, json = std::move(json)] { deliver(json); });
    }
  };
  const std::string kind = message["kind"].get<std::string>();
  const std::string& label = window->label;
  const auto string_field = [&](const char* key) {
    const auto it = message.find(key);
    return it != message.end() && it->is_string() ? it->get<std::string>() : std::string();
  };

  if (kind == "invoke") {
    PendingInvoke request;
    request.command = string_field("command");
    request.label = label;
    request.payload = std::move(parsed->args);
    request.channel = std::make_shared<Responder::Channel>(request.command, std::move(send));
    dispatch_invoke(*runtime, std::move(request));
    return TRUE;
  }

  // The shell's own operations, under the capability.
  std::string operation;
  if (kind == "listen") operation = "event:listen";
  if (kind == "unlisten") operation = "event:unlisten";
  if (kind == "emit") operation = "event:emit";
  if (kind == "is-visible") operation = "window:is-visible";
  if (operation.empty()) {
    send(false, nlohmann::json("unknown bridge operation " + kind).dump());
    return TRUE;
  }
  if (!is_operation_allowed(runtime->context.capability, label, operation)) {
    send(false, nlohmann::json(operation_refused_text(label, operation)).dump());
    return TRUE;
  }
  if (kind == "emit") {
    const auto payload = message.find("payload");
    auto emitted =
        runtime->handle().emit(string_field("event"), payload != message.end() ? std::move(*payload) : nullptr);
    if (!emitted) {
      send(false, nlohmann::json(emitted.error()).dump());
      return TRUE;
    }
    send(true, "null");
  } else if (kind == "is-visible") {
    send(true, gtk_widget_get_visible(GTK_WIDGET(window->window)) ? "true" : "false");
  } else {
    send(true, "null");  // listening is kept by the page; every page receives every event
  }
  return TRUE;
}

// The built script, run inside a strict function whose parameters __QUORVANE_LABEL__ and __QUORVANE_TOKEN__ hold
// the window's label and its bridge token (web/shell-bridge/main.ts reads them), so neither needs a global.
std::string bridge_script(std::string_view built_script, const std::string& label, const std::string& token) {
  std::string script = "(function (__QUORVANE_LABEL__, __QUORVANE_TOKEN__) {\n\"use strict\";\n";
  script += built_script;
  script += "\n})(";
  script += nlohmann::json(label).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  script += ", ";
  script += nlohmann::json(token).dump();
  script += ");\n";
  return script;
}

}  // namespace

void attach_bridge(Runtime& runtime, const std::shared_ptr<WindowState>& window, WebKitUserContentManager* manager) {
  // Without a token (no random bytes to be had) no message is answered.
  const std::string token = new_uuid_v4().value_or("");
  if (!runtime.context.bridge_script.empty()) {
    const std::string source = bridge_script(runtime.context.bridge_script, window->label, token);
    const std::string origin_pattern = std::string(kAppOrigin) + "/*";
    const char* allow[] = {origin_pattern.c_str(), nullptr};
    const GlibOwned<WebKitUserScript, webkit_user_script_unref> script(
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr));
    webkit_user_content_manager_add_script(manager, script.get());
  }
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandlerName, nullptr);
  auto* data = new HandlerData{runtime.weak_from_this(), window, token};
  g_signal_connect_data(
      manager, "script-message-with-reply-received::quorvane", G_CALLBACK(on_message), data,
      [](gpointer d, GClosure*) { delete static_cast<HandlerData*>(d); }, GConnectFlags(0));
}

void deliver_event_to_pages(Runtime& runtime, const std::string& event, const std::string& payload_json) {
  std::vector<std::shared_ptr<WindowState>> targets;
  {
    std::lock_guard lock(runtime.windows_mutex);
    for (const auto& [label, window] : runtime.windows) targets.push_back(window);
  }
  static constexpr const char kBody[] =
      "const deliver = window.__QUORVANE_EVENT__; if (typeof deliver === 'function') deliver(event, payload);";
  for (const auto& window : targets) {
    if (window->web_view == nullptr) continue;
    const char* uri = webkit_web_view_get_uri(window->web_view);
    if (uri == nullptr || !is_app_origin(uri)) continue;
    GVariantBuilder args;
    g_variant_builder_init(&args, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&args, "{sv}", "event", g_variant_new_string(event.c_str()));
    g_variant_builder_add(&args, "{sv}", "payload", g_variant_new_string(payload_json.c_str()));
    webkit_web_view_call_async_javascript_function(window->web_view, kBody, -1, g_variant_builder_end(&args), nullptr,
                                                   nullptr, nullptr, nullptr, nullptr);
  }
}

}  // namespace quorvane::shell::detail
