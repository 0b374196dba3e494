/*
 * Checks with one table that the extension of a path's file name picks its MIME type, with
 * application/octet-stream for the rest.
 */
#include <gtest/gtest.h>

#include "shell/detail/content_type.h"

namespace quorvane::shell {
namespace {

TEST(ContentType, ByExtension) {
  struct Case {
    const char* path;
    const char* type;
  };
  // Case does not matter (.PNG), a dot in a folder name is ignored, and a name that merely starts
  // with a dot, like .html, has no extension.
  const Case cases[] = {
      {"/index.html", "text/html"},
      {"/assets/index-DQbuURfU.js", "text/javascript"},
      {"/assets/index-CBhOIZsg.css", "text/css"},
      {"/assets/logo-frbsfRdt.png", "image/png"},
      {"/fav.PNG", "image/png"},
      {"/a/b.svg", "image/svg+xml"},
      {"/data.json", "application/json"},
      {"/font.woff2", "font/woff2"},
      {"/home/u/.local/share/com.quorvane.app/images/x.jpeg", "image/jpeg"},
      {"/scan.tiff", "image/tiff"},
      {"/archive.tar.gz", "application/octet-stream"},
      {"/noextension", "application/octet-stream"},
      {"/dir.js/file", "application/octet-stream"},
      {"/.html", "application/octet-stream"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(content_type_for_path(c.path), c.type);
  }
}

}  // namespace
}  // namespace quorvane::shell
