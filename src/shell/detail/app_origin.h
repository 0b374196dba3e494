#pragma once

#include <string>
#include <string_view>

namespace quorvane::shell {

// The pages' own origin (embedded assets) and the local-file scheme.
inline constexpr std::string_view kAppScheme = "quorvane";
inline constexpr std::string_view kAppOrigin = "quorvane://localhost";
inline constexpr std::string_view kAssetScheme = "asset";

// The URL of an embedded asset path ("index.html" or "/index.html").
std::string app_url(std::string_view path);

// True when `uri` is at the app's own origin: "quorvane://localhost" followed by nothing, "/", "?" or "#".
bool is_app_origin(std::string_view uri);

// The asset-table path for a request path at the app origin: "/" and "" serve "/index.html".
std::string_view asset_request_path(std::string_view path);

}  // namespace quorvane::shell
