#include "clipboard/url/http_url.h"

#include <gtest/gtest.h>

namespace quorvane::clipboard::url {
namespace {

struct HostCase {
  const char* input;
  std::optional<std::string> host;  // nullopt: the parser fails
};

// Authority forms and host parsing as the URL Standard gives them.
TEST(HttpUrlTest, ParsesHostsAsTheStandardDoes) {
  const HostCase cases[] = {
      {"http://example.com/", "example.com"},
      {"HTTPS://EXAMPLE.COM/Path", "example.com"},
      {"https:example.com", "example.com"},
      {"https:/example.com", "example.com"},
      {"http:\\\\example.com\\path", "example.com"},
      {"http:///example.com", "example.com"},
      {"  http://exa\tmple.com\n  ", "example.com"},
      {"http://EXAMPLE.com./", "example.com."},
      {"http://a..b/", "a..b"},
      {"http://a_b.example/", "a_b.example"},
      {"http://-x.com/", "-x.com"},
      {"http://ex%41mple.com/", "example.com"},
      {"http://09.com/", "09.com"},
      {"http://example.com?q=1", "example.com"},
      {"http://!\"$&'()*+,-.;=_`{}~/", "!\"$&'()*+,-.;=_`{}~"},
      {"http://192.0x00A80001/", "192.168.0.1"},
      {"http://%30%78%63%30%2e%30%32%35%30.01/", "192.168.0.1"},
      {"http://example.com#top", "example.com"},
      // UTS 46: non-transitional, mapped, lower-cased, Punycode.
      {"http://fa\xC3\x9F.de/", "xn--fa-hia.de"},
      {"http://\xC3\x91.COM/", "xn--ida.com"},
      {"http://%C3%B1.com/", "xn--ida.com"},
      {"http://\xEF\xBC\xA5\xEF\xBC\xB8\xEF\xBC\xA1\xEF\xBC\xAD\xEF\xBC\xB0\xEF\xBC\xAC\xEF\xBC\xA5.com/",
       "example.com"},
      {"http://xn--ida.com/", "xn--ida.com"},
      {"http://XN--IDA.com/", "xn--ida.com"},
      {"http://\xE2\x98\x95.us/", "xn--53h.us"},
      {"http://i\xE2\x9D\xA4\xEF\xB8\x8F.ws/", "xn--i-7iq.ws"},
      {"http://xn--53h.us/", "xn--53h.us"},
      {"http://\xE1\xBA\x9E.com/", "xn--zca.com"},  // capital sharp s maps to \xC3\x9F, which stays
      // UTS 46 as the URL Standard runs it: no hyphen rules, no DNS length limits.
      {"http://A.B..-Q--\xC3\x84-.E/", "a.b..xn---q----jra.e"},
      {"http://1234567890\xC3\x84"
       "1234567890123456789012345678901234567890123456/",
       "xn--12345678901234567890123456789012345678901234567890123456-fxe"},
      // An all-ASCII host is only lower-cased, whatever its "xn--" labels hold.
      {"http://a.b.c.XN--pokxncvks/", "a.b.c.xn--pokxncvks"},
      {"http://xn--/", "xn--"},
      {"http://xn--zz.com/", "xn--zz.com"},
      {"http://xn--ab-j1t/", "xn--ab-j1t"},
      // IPv4: number forms, fewer parts, and the "ends in a number" rule.
      {"http://0x7f.1/", "127.0.0.1"},
      {"http://0177.0.0.1/", "127.0.0.1"},
      {"http://2130706433/", "127.0.0.1"},
      {"http://192.168.257/", "192.168.1.1"},
      {"http://1.2.3.4./", "1.2.3.4"},
      {"http://4294967295/", "255.255.255.255"},
      {"http://\xEF\xBC\x90\xEF\xBC\xB8\xEF\xBD\x83\xEF\xBC\x90\xEF\xBC\x8E\xEF\xBC\x90\xEF\xBC\x92\xEF\xBC\x95"
       "\xEF\xBC\x90\xEF\xBC\x8E\xEF\xBC\x90\xEF\xBC\x91",
       "192.168.0.1"},
      // IPv6 with the compressed serialisation.
      {"http://[::1]/", "[::1]"},
      {"http://[0:0:0:0:0:0:0:1]:8080/", "[::1]"},
      {"http://[1:0::]/", "[1::]"},
      {"http://[0::0]/", "[::]"},
      {"http://[::127.0.0.1]/", "[::7f00:1]"},
      {"http://[::ffff:192.168.0.1]/", "[::ffff:c0a8:1]"},
      {"http://[1:2:3:4:5:6:7:8]/", "[1:2:3:4:5:6:7:8]"},
      {"http://[2001:DB8:0:0:1:0:0:1]/", "[2001:db8::1:0:0:1]"},
      {"http://[1:0:0:2::3:0]/", "[1::2:0:0:3:0]"},
      // Failures.
      {"http://", std::nullopt},
      {"http:", std::nullopt},
      {"http://user@/", std::nullopt},
      {"http://:80/", std::nullopt},
      {"http://a b.com/", std::nullopt},
      {"http://exa<mple.com/", std::nullopt},
      {"http://%zz.com/", std::nullopt},
      {"http://a^b/", std::nullopt},
      {"http://a|b/", std::nullopt},
      {"http://\xC2\xAD/", std::nullopt},                                  // soft hyphen maps to nothing
      {"http://\xEF\xBC\x85\xEF\xBC\x94\xEF\xBC\x91.com/", std::nullopt},  // fullwidth "%41"
      {"http://%00.com/", std::nullopt},
      {"http://\xEF\xBC\x8F.com/", std::nullopt},  // fullwidth solidus maps to "/"
      {"http://1\xD7\x90.com/", std::nullopt},     // bidi rule
      {"http://a\xE2\x80\x8D"
       "b.com/",
       std::nullopt},                                 // joiner out of context
      {"http://\xEF\xBF\xBD.com/", std::nullopt},     // U+FFFD is disallowed
      {"http://look\xD6\xBEout.net/", std::nullopt},  // bidi rule: a Hebrew mark among Latin letters
      {"http://xn--a.\xC3\x9F/", std::nullopt},       // beside a non-ASCII label, invalid Punycode fails
      {"http://xn--te\xC5\xA1la/", std::nullopt},
      {"http://foo.09/", std::nullopt},
      {"http://foo.0x/", std::nullopt},
      {"http://08/", std::nullopt},
      {"http://1.2.3.09/", std::nullopt},
      {"http://0..0x300/", std::nullopt},
      {"http://256.0.0.1/", std::nullopt},
      {"http://1.2.3.4.5/", std::nullopt},
      {"http://4294967296/", std::nullopt},
      {"http://0x100000000/", std::nullopt},
      {"http://[::1/", std::nullopt},
      {"http://[::1]x/", std::nullopt},
      {"http://[:1]/", std::nullopt},
      {"http://[1::2::3]/", std::nullopt},
      {"http://[1:2:3:4:5:6:7:8:9]/", std::nullopt},
      {"http://[1:2:3:4:5:6:7]/", std::nullopt},
      {"http://[::1.2.3.]/", std::nullopt},
      {"http://[::1.2.3.256]/", std::nullopt},
      {"http://[::01.2.3.4]/", std::nullopt},
      {"http://[1:2:3:4:5:6:7::1.2.3.4]/", std::nullopt},
      {"http://[::1%25eth0]/", std::nullopt},
      {"http://example.com:65536/", std::nullopt},
      {"http://example.com:8a/", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const auto url = parse_http_url(c.input);
    ASSERT_EQ(url.has_value(), c.host.has_value());
    if (url) {
      EXPECT_EQ(url->host, *c.host);
    }
  }
}

TEST(HttpUrlTest, AcceptsOnlyHttpAndHttpsSchemes) {
  const char* refused[] = {"ftp://example.com/",
                           "mailto:a@example.com",
                           "example.com",
                           "1http://x.com",
                           "ht tp://x.com",
                           "file:///tmp/x",
                           "",
                           "://x.com",
                           "javascript:alert(1)"};
  for (const char* input : refused) {
    SCOPED_TRACE(input);
    EXPECT_FALSE(parse_http_url(input).has_value());
  }
  EXPECT_EQ(parse_http_url("HtTpS://x.com")->scheme, "https");
}

TEST(HttpUrlTest, SplitsUserinfoPortAndRest) {
  struct Case {
    const char* input;
    HttpUrl expected;
  };
  const Case cases[] = {
      {"http://user:pass@example.com:8080/a?b#c", {"http", "user", "pass", "example.com", 8080, "/a?b#c"}},
      {"http://a@b@example.com/", {"http", "a%40b", "", "example.com", std::nullopt, "/"}},
      {"http://us er:p:w@example.com", {"http", "us%20er", "p%3Aw", "example.com", std::nullopt, ""}},
      {"http://@example.com", {"http", "", "", "example.com", std::nullopt, ""}},
      {"http://example.com:80/", {"http", "", "", "example.com", std::nullopt, "/"}},
      {"http://example.com:0080/", {"http", "", "", "example.com", std::nullopt, "/"}},
      {"https://example.com:443", {"https", "", "", "example.com", std::nullopt, ""}},
      {"http://example.com:443", {"http", "", "", "example.com", 443, ""}},
      {"http://example.com:/", {"http", "", "", "example.com", std::nullopt, "/"}},
      {"http://example.com:65535\\x", {"http", "", "", "example.com", 65535, "\\x"}},
      {"http://[::1]:8080?q", {"http", "", "", "[::1]", 8080, "?q"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(parse_http_url(c.input), c.expected);
  }
}

}  // namespace
}  // namespace quorvane::clipboard::url
