#include "clipboard/file_url.h"

#include <gtest/gtest.h>

namespace quorvane::clipboard {
namespace {

struct Case {
  const char* text;
  std::optional<std::string> path;
};

TEST(FileUrlTest, ParseFileUrlReadsFileUrlsAndAbsolutePaths) {
  const Case cases[] = {
      {"file:///Users/a/My%20File.txt", "/Users/a/My File.txt"},
      {"file://localhost/tmp/x", "/tmp/x"},
      {"file://localhost/Users/a/b", "/Users/a/b"},
      {"file:///Users/a/b", "/Users/a/b"},
      {"file:///Users/a/caf%C3%A9", "/Users/a/caf\xC3\xA9"},
      {"file:///tmp/%FF", "/tmp/\xEF\xBF\xBD"},
      {"file:///tmp/100%", "/tmp/100%"},
      {"file:///tmp/%4", "/tmp/%4"},
      {"file:/tmp/x", "/tmp/x"},
      {"  /tmp/x \n", "/tmp/x"},
      {"/", "/"},
      {"/tmp/a%20b", "/tmp/a%20b"},
      {"file://server/x", std::nullopt},
      {"file:///", std::nullopt},
      {"file://localhost", std::nullopt},
      {"file://", std::nullopt},
      {"tmp/x", std::nullopt},
      {"FILE:///tmp/x", std::nullopt},
      {"", std::nullopt},
      {" \t ", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_file_url(c.text), c.path);
  }
}

// A string that parses as a file URL gives its decoded path (host, query and fragment dropped, dot
// segments resolved); anything else falls back to the lenient reading.
TEST(FileUrlTest, FileUrlToPathPrefersTheUrlParser) {
  const Case cases[] = {
      {"file:///Users/a/My%20File.txt", "/Users/a/My File.txt"},
      {"file://localhost/tmp/x", "/tmp/x"},
      {"FILE:///tmp/x", "/tmp/x"},
      {"file://server/x", "/x"},
      {"file:///tmp/a?q=1#frag", "/tmp/a"},
      {"file:///tmp/a/../b/./c", "/tmp/b/c"},
      {"file:///tmp/%FF", "/tmp/\xEF\xBF\xBD"},
      {"/tmp/x", "/tmp/x"},
      {"file:///", std::nullopt},
      {"https://example.com/x", std::nullopt},
      {"x", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(file_url_to_path(c.text), c.path);
  }
}

}  // namespace
}  // namespace quorvane::clipboard
