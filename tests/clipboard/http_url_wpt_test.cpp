#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "clipboard/url/http_url.h"
#include "core/ascii.h"

// The web-platform-tests URL data, run through parse_http_url: every case its API can express.
namespace quorvane::clipboard::url {
namespace {

using nlohmann::json;

bool is_surrogate_escape(std::string_view text, std::size_t at, char first, char last) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return false;
  const char high = ascii_lower(text[at + 2]);
  const char next = ascii_lower(text[at + 4]);
  return high == 'd' && ascii_lower(text[at + 3]) >= first && ascii_lower(text[at + 3]) <= last &&
         is_ascii_hex_digit(next) && is_ascii_hex_digit(text[at + 5]);
}

// The data holds lone surrogates, which a page's URL parser receives as U+FFFD (the string is converted to a
// USVString first); JSON parsers refuse them, so they are replaced before parsing.
std::string replace_lone_surrogates(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out.push_back(text[i]);
      continue;
    }
    const bool high = is_surrogate_escape(text, i, '8', 'b');
    if (high && is_surrogate_escape(text, i + 6, 'c', 'f')) {
      out.append(text.substr(i, 12));
      i += 11;
    } else if (high || is_surrogate_escape(text, i, 'c', 'f')) {
      out.append("\\ufffd");
      i += 5;
    } else {
      out.append(text.substr(i, 2));
      ++i;
    }
  }
  return out;
}

std::optional<json> load(const char* name) {
  std::ifstream in(std::filesystem::path(QUORVANE_WPT_URL_DATA) / name);
  if (!in) return std::nullopt;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return json::parse(replace_lone_surrogates(text));
}

struct Failure {
  std::string input;
  std::string description;
};

struct Tally {
  int passed = 0;
  std::vector<Failure> failures;

  void add(bool ok, const std::string& input, const std::string& description) {
    if (ok) {
      ++passed;
    } else {
      failures.push_back({input, description});
    }
  }
  int total() const { return passed + static_cast<int>(failures.size()); }
  void print(const char* name) const {
    std::cout << name << ": " << passed << " of " << total() << " pass\n";
    for (const auto& failure : failures) std::cout << "  fails: " << failure.description << "\n";
  }
};

std::vector<char32_t> code_points(std::string_view utf8) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length && i + k < utf8.size(); ++k)
      c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(c);
    i += length;
  }
  return out;
}

// ICU 72 processes host names with the UTS 46 table of Unicode 15.0; the data follows a later one, which maps
// characters that 15.0 disallowed (Georgian capital letters, U+04C0, U+2132, U+2183, some CJK compatibility
// ideographs), ignores fillers and format characters it disallowed, and knows code points assigned since.
bool has_code_point_changed_since_unicode_15(std::string_view input) {
  for (const char32_t c : code_points(input)) {
    if ((c >= 0x10A0 && c <= 0x10CD) || c == 0x04C0 || c == 0x2132 || c == 0x2183) return true;
    if (c >= 0x2F800 && c <= 0x2FA1F) return true;
    if (c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5 || c == 0x180E || c == 0x3164 || c == 0xFFA0 ||
        (c >= 0x206A && c <= 0x206F) || (c >= 0x1D173 && c <= 0x1D17A))
      return true;
    if (c >= 0x323B0 && c < 0xE0000) return true;  // past the last ideograph of Unicode 15.0
  }
  return false;
}

bool is_http_input(std::string_view input) {
  std::string lowered;
  for (char c : input.substr(0, 8)) lowered.push_back(ascii_lower(c));
  const auto start = lowered.find_first_not_of(" \t\n\r\f");
  lowered = start == std::string::npos ? "" : lowered.substr(start);
  return lowered.starts_with("http:") || lowered.starts_with("https:");
}

// A host test as the data's own runner does it: "https://" + input + "/x" parses to that host, or fails.
void check_host(Tally& tally, const json& test) {
  if (!test.is_object()) return;
  const std::string input = test["input"];
  if (input.empty()) return;
  const auto url = parse_http_url("https://" + input + "/x");
  const bool ok = test["output"].is_null()
                      ? !url.has_value()
                      : url.has_value() && url->host == test["output"].get<std::string>() && url->rest == "/x";
  tally.add(
      ok, input,
      json(input).dump() + " -> " + (url ? json(url->host).dump() : "failure") + ", expected " + test["output"].dump());
}

// A URL test without a base whose answer is an http or https URL, or a failure of an http or https input.
void check_url(Tally& tally, const json& test) {
  if (!test.is_object() || !test["base"].is_null()) return;
  const std::string input = test["input"];
  const bool failure = test.contains("failure");
  if (failure ? !is_http_input(input) : test["protocol"] != "http:" && test["protocol"] != "https:") return;
  const auto url = parse_http_url(input);
  bool ok = false;
  if (failure) {
    ok = !url.has_value();
  } else if (url) {
    const std::string port = url->port ? std::to_string(*url->port) : "";
    ok = url->scheme + ":" == test["protocol"] && url->username == test["username"] &&
         url->password == test["password"] && url->host == test["hostname"] && port == test["port"];
  }
  tally.add(ok, input, json(input).dump() + " -> " + (url ? json(url->host).dump() : "failure"));
}

TEST(HttpUrlWpt, UrlTestData) {
  const auto data = load("urltestdata.json");
  if (!data) GTEST_SKIP() << "no web-platform-tests data at " << QUORVANE_WPT_URL_DATA;
  Tally tally;
  for (const auto& test : *data) check_url(tally, test);
  tally.print("urltestdata.json (no base, http and https)");
  EXPECT_TRUE(tally.failures.empty());
}

// Every host case passes but those that hold a character whose UTS 46 status changed after Unicode 15.0.
TEST(HttpUrlWpt, HostTestData) {
  for (const char* name : {"toascii.json", "IdnaTestV2.json"}) {
    SCOPED_TRACE(name);
    const auto data = load(name);
    if (!data) GTEST_SKIP() << "no web-platform-tests data at " << QUORVANE_WPT_URL_DATA;
    Tally tally;
    for (const auto& test : *data) check_host(tally, test);
    tally.print(name);
    for (const auto& failure : tally.failures) {
      EXPECT_TRUE(has_code_point_changed_since_unicode_15(failure.input)) << failure.description;
    }
  }
}

}  // namespace
}  // namespace quorvane::clipboard::url
