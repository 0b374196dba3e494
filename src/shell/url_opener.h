#pragma once

#include <string_view>

#include "shell/detail/plugin.h"

namespace quorvane::shell {

// The link opener: web, mail and telephone links (http, https, mailto, tel) that a page asks to follow outside
// the app are handed to the system's default application (`xdg-open <url>`, no shell); other links are dropped.
Plugin url_opener_plugin();

// True for the link schemes the opener hands on: http, https, mailto and tel (case-insensitive).
bool is_openable_link(std::string_view url);

}  // namespace quorvane::shell
