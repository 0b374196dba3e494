/*
 * Pins two decisions about addresses: which ones count as the app's own pages, and which links may
 * be handed to the system's opener. Both are tables of addresses with the expected answer, run one
 * by one under a trace that names the failing address.
 */
#include <gtest/gtest.h>

#include "shell/detail/app_origin.h"
#include "shell/url_opener.h"

namespace quorvane::shell {
namespace {

TEST(LinkPolicy, OnlyTheAppOriginIsOurs) {
  struct Case {
    const char* uri;
    bool ours;
  };
  // Scheme and host must both match in full. A bare prefix test would accept "localhost.evil" and
  // "localhostx"; after the host, these cases accept the end, a slash or a query.
  const Case cases[] = {
      {"quorvane://localhost/index.html", true},
      {"quorvane://localhost/", true},
      {"quorvane://localhost", true},
      {"quorvane://localhost?x=1", true},
      {"quorvane://localhost.evil/", false},
      {"quorvane://localhostx/", false},
      {"quorvane://other/index.html", false},
      {"https://localhost/", false},
      {"asset://localhost/etc/passwd", false},
      {"about:blank", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(is_app_origin(c.uri), c.ours);
  }
  // A leading slash in the path makes no difference to the result.
  EXPECT_EQ(app_url("index.html"), "quorvane://localhost/index.html");
  EXPECT_EQ(app_url("/index.html"), "quorvane://localhost/index.html");
}

TEST(LinkPolicy, OpenerTakesWebMailAndTelephoneLinksOnly) {
  struct Case {
    const char* url;
    bool openable;
  };
  const Case cases[] = {
      {"https://example.com/a?b", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"mailto:a@example.com", true},
      {"tel:+15551234", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"quorvane://localhost/", false},
      {"ftp://example.com", false},
      {"smb://host/share", false},
      {"-https://x", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(is_openable_link(c.url), c.openable);
  }
  // The plug-in refuses what it may not open without starting anything.
  const Plugin opener = url_opener_plugin();
  ASSERT_TRUE(opener.open_link);
  EXPECT_FALSE(opener.open_link("file:///etc/passwd"));
}

}  // namespace
}  // namespace quorvane::shell
