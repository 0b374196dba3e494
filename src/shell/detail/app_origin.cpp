/*
 * Works on the text alone, without decoding escapes or ignoring case, so a differently written
 * origin does not match.
 */
#include "shell/detail/app_origin.h"

namespace quorvane::shell {

std::string app_url(std::string_view path) {
  std::string url(kAppOrigin);
  if (!path.starts_with('/')) url.push_back('/');
  url.append(path);
  return url;
}

bool is_app_origin(std::string_view uri) {
  if (!uri.starts_with(kAppOrigin)) return false;
  const std::string_view rest = uri.substr(kAppOrigin.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

std::string_view asset_request_path(std::string_view path) {
  if (path.empty() || path == "/") return "/index.html";
  return path;
}

}  // namespace quorvane::shell
