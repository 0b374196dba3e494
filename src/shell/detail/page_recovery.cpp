/*
 * Watches a view for the loss of its web process and loads a fixed URL again, which gives the view
 * a new process.
 */
#include "shell/detail/page_recovery.h"

#include <cstdio>

namespace quorvane::shell::detail {

namespace {

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  // An end the program asked for must not bring the page back.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  std::fprintf(stderr, "quorvane shell: the web process %s; the page loads again\n",
               reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "ran out of memory" : "crashed");
  webkit_web_view_load_uri(view, static_cast<const std::string*>(data)->c_str());
}

void free_url(gpointer data, GClosure*) { delete static_cast<std::string*>(data); }

}  // namespace

void reload_page_when_web_process_ends(WebKitWebView* view, std::string url) {
  // The signal closure owns the heap copy of the URL; free_url deletes it when the handler is
  // disconnected or the view goes away.
  g_signal_connect_data(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                        new std::string(std::move(url)), free_url, GConnectFlags{});
}

}  // namespace quorvane::shell::detail
