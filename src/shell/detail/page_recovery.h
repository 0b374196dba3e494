#pragma once

#include <string>

#include <webkit2/webkit2.h>

namespace quorvane::shell::detail {

// Loads `url` into `view` again whenever its web process ends by crashing or for lack of memory, so that the
// window never stays on a blank page. A web process the program ended on purpose is left ended.
void reload_page_when_web_process_ends(WebKitWebView* view, std::string url);

}  // namespace quorvane::shell::detail
