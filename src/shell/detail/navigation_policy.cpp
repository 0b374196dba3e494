/*
 * Answers WebKit's policy question for a view: the app's own pages load, everything else is
 * ignored, and a plain click on an openable link is offered to the plug-ins instead. The "create"
 * handler separately refuses new web views.
 */
#include "shell/detail/navigation_policy.h"

#include <string>

#include "shell/detail/app_origin.h"
#include "shell/detail/gtk_runtime.h"
#include "shell/url_opener.h"

namespace quorvane::shell::detail {

namespace {

// Only the app's own pages may load in a web view; links to the web, mail or telephone go to the link opener.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  // FALSE leaves other decisions, such as those about responses, to WebKit's default handling.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  auto* runtime = static_cast<Runtime*>(data);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri_text = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string uri = uri_text != nullptr ? uri_text : "";
  // The type is tested as well as the address, so an app page asked for in a new window is ignored
  // too.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      (is_app_origin(uri) || uri == "about:blank" || uri == "about:srcdoc")) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  webkit_policy_decision_ignore(decision);
  const bool clicked = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
  // 0 means that no mouse button was involved, as with a link followed from the keyboard, and 1 is
  // the primary button; a middle click (2) opens nothing.
  const guint button = webkit_navigation_action_get_mouse_button(action);
  const guint modifiers = webkit_navigation_action_get_modifiers(action);
  // Shift and Control are not in the mask, so a click with either still counts as plain.
  const bool command_or_option = (modifiers & (GDK_MOD1_MASK | GDK_SUPER_MASK | GDK_META_MASK)) != 0;
  if (clicked && button <= 1 && !command_or_option && is_openable_link(uri)) {
    // Plug-ins are asked in their order in the list until one takes the link; if none does, the
    // click has no effect.
    for (const Plugin& plugin : runtime->plugins) {
      if (plugin.open_link && plugin.open_link(uri)) break;
    }
  }
  return TRUE;
}

// A null result tells WebKit that no view was created for the request.
GtkWidget* refuse_new_web_view(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

}  // namespace

void attach_navigation_policy(Runtime& runtime, WebKitWebView* view) {
  // The runtime goes in as a raw pointer, the same value by which ~Runtime disconnects the
  // handlers of the views in its window map.
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &runtime);
  g_signal_connect(view, "create", G_CALLBACK(refuse_new_web_view), &runtime);
}

}  // namespace quorvane::shell::detail
