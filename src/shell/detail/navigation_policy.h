#pragma once

#include <webkit2/webkit2.h>

namespace quorvane::shell::detail {

class Runtime;

// Keeps `view` on the app's own pages: navigation elsewhere is refused (links clicked to the web, mail or
// telephone go to the plug-ins' link openers) and no page may open a new web view. `runtime` outlives the view.
void attach_navigation_policy(Runtime& runtime, WebKitWebView* view);

}  // namespace quorvane::shell::detail
