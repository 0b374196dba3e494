#include "clipboard/secret_detector.h"

#include <string.h>

#include <algorithm>
#include <initializer_list>

#include "core/ascii.h"
#include "core/unicode_whitespace.h"

namespace quorvane::clipboard {

namespace {

bool is_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool starts_with_any(std::string_view text, std::initializer_list<std::string_view> prefixes) {
  return std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view p) { return text.starts_with(p); });
}

// glibc's memmem runs in linear time whatever the text; string_view::find can degrade on repetitive text.
bool contains(std::string_view text, std::string_view needle) {
  if (needle.size() == 1) return text.find(needle.front()) != std::string_view::npos;
  return ::memmem(text.data(), text.size(), needle.data(), needle.size()) != nullptr;
}

bool contains_any(std::string_view text, std::initializer_list<std::string_view> needles) {
  return std::any_of(needles.begin(), needles.end(), [&](std::string_view n) { return contains(text, n); });
}

bool all_alnum(std::string_view text) { return std::all_of(text.begin(), text.end(), is_alnum); }

bool is_twilio_byte(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'Z'); }

// Three parts split at full stops, each of at least 5 bytes.
bool has_three_long_parts(std::string_view text) {
  const std::size_t first = text.find('.');
  if (first == std::string_view::npos) return false;
  const std::size_t second = text.find('.', first + 1);
  if (second == std::string_view::npos || text.find('.', second + 1) != std::string_view::npos) return false;
  return first >= 5 && second - first - 1 >= 5 && text.size() - second - 1 >= 5;
}

bool is_secret_key_name(std::string_view key) {
  return contains_any(key, {"SECRET", "PASSWORD", "TOKEN", "API_KEY", "ACCESS_KEY", "PRIVATE_KEY"}) ||
         key.ends_with("_KEY") || key.ends_with("_PASS");
}

// A block of at most 30 lines in which some `KEY=value` line assigns a value of 8 bytes or more to a key
// that names a secret.
bool is_secret_assignment_block(std::string_view text) {
  if (!contains(text, "=")) return false;
  if (std::count(text.begin(), text.end(), '\n') + 1 > 30) return false;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = trim_unicode_whitespace(line);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    std::string_view key_view = trim_unicode_whitespace(line.substr(0, equals));
    while (key_view.starts_with("export ")) key_view.remove_prefix(7);
    std::string key(key_view);
    for (char& c : key) c = ascii_upper(c);
    const std::string_view value = trim_unicode_whitespace(line.substr(equals + 1));
    if (value.size() < 8 || key.empty()) continue;
    if (is_secret_key_name(key)) return true;
  }
  return false;
}

}  // namespace

bool is_token_shaped(std::string_view text) {
  text = trim_unicode_whitespace(text);
  if (text.size() < 16 || text.size() > 512) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return is_alnum(c) || c == '+' || c == '-' || c == '.' || c == '/' || c == '=' || c == '_';
  });
}

bool is_uuid_shaped(std::string_view text) {
  return text.size() == 36 && std::count(text.begin(), text.end(), '-') == 4;
}

bool is_digit_run(std::string_view text, std::size_t count) {
  const std::string_view head = text.substr(0, std::min(count, text.size()));
  return std::all_of(head.begin(), head.end(), [](char c) { return (c >= '0' && c <= '9') || c == ':'; });
}

std::optional<std::string> detect_secret(std::string_view input) {
  const std::string_view t = trim_unicode_whitespace(input);
  if (t.size() <= 7) return std::nullopt;
  const std::size_t n = t.size();

  if (contains(t, "-----BEGIN") && contains_any(t, {"PRIVATE KEY", "RSA PRIVATE", "OPENSSH PRIVATE"})) {
    return "private_key";
  }
  if (starts_with_any(t, {"sk_live_", "sk_test_", "rk_live_", "rk_test_", "pk_live_", "pk_test_"}) &&
      is_token_shaped(t)) {
    return "stripe";
  }
  if (is_token_shaped(t) && (starts_with_any(t, {"sk-proj-", "sk-svcacct-"}) ||
                             (n >= 40 && t.starts_with("sk-") && !t.starts_with("sk-ant-") && is_alnum(t[3])))) {
    return "openai";
  }
  if (t.starts_with("sk-ant-") && is_token_shaped(t)) return "anthropic";
  if (starts_with_any(t, {"ghp_", "gho_", "ghu_", "ghs_", "ghr_", "github_pat_"}) && is_token_shaped(t)) {
    return "github";
  }
  if (starts_with_any(t, {"glpat-", "gldt-", "glrt-"}) && is_token_shaped(t)) return "gitlab";
  if ((t.starts_with("AKIA") && n >= 20 && all_alnum(t.substr(0, 20))) || (t.starts_with("ASIA") && n >= 16)) {
    return "aws";
  }
  if (starts_with_any(t, {"xoxb-", "xoxp-", "xoxa-", "xoxr-", "xapp-", "xoxs-"})) return "slack";
  if (n >= 51 && t.starts_with("MTk") && contains(t, ".")) return "discord";
  if (contains(t, ":") && n >= 31 && is_digit_run(t, 10) && contains(t, "bot")) return "telegram";
  if (t.starts_with("AIza") && n >= 35) return "google";
  if (t.starts_with("SG.") && n >= 51) return "sendgrid";
  if (n == 34 && starts_with_any(t, {"SK", "AC"}) && std::all_of(t.begin(), t.end(), is_twilio_byte)) {
    return "twilio";
  }
  if (t.starts_with("npm_") && is_token_shaped(t)) return "npm";
  if (t.starts_with("hf_") && is_token_shaped(t)) return "huggingface";
  if (t.starts_with("dop_v1_") && is_token_shaped(t)) return "digitalocean";
  if (starts_with_any(t, {"vercel_", "vcp_"}) && is_token_shaped(t)) return "vercel";
  if (t.starts_with("sbp_") && is_token_shaped(t)) return "supabase";
  if (starts_with_any(t, {"pscale_pw_", "pscale_tkn_"})) return "planetscale";
  if (starts_with_any(t, {"shpat_", "shpca_", "shpss_"})) return "shopify";
  if (t.starts_with("md-") && n >= 21) return "mailchimp";
  if (is_uuid_shaped(t) && contains(ascii_lowered(t), "postmark")) return "postmark";
  if (contains(t, "AccountKey=") || (t.starts_with("sv=") && contains(t, "sig="))) return "azure";
  if (t.starts_with("HRKU-")) return "heroku";
  if (starts_with_any(t, {"ddog", "datadoghq"})) return "datadog";
  if (t.starts_with("sntrys_") || (t.starts_with("https://") && contains(t, "@sentry.io/"))) return "sentry";
  if (n >= 33 && t.starts_with("//registry.npmjs.org/:_authToken=")) return "npm";
  if (t.starts_with("pypi-") && is_token_shaped(t)) return "pypi";
  if (n == 37 && t.starts_with("v1.0-")) return "cloudflare";
  if (n == 32 && all_alnum(t) && contains(t, "ALGOLIA")) return "algolia";
  if (starts_with_any(t, {"pk.eyJ", "sk.eyJ"})) return "mapbox";
  if (t.starts_with("secret_") && is_token_shaped(t)) return "notion";
  if (t.starts_with("lin_api_")) return "linear";
  if (t.starts_with("figd_")) return "figma";
  if (t.starts_with("sl.") && n >= 61) return "dropbox";
  if (starts_with_any(t, {"sq0atp-", "sq0csp-", "EAAAE"})) return "square";
  if ((n >= 24 && t.starts_with("access_token$production$")) || (n >= 21 && t.starts_with("access_token$sandbox$"))) {
    return "paypal";
  }
  if (t.starts_with("access_token$")) return "braintree";
  if (starts_with_any(t, {"postgres://", "postgresql://", "mysql://", "mongodb://", "mongodb+srv://", "redis://",
                          "rediss://", "amqp://"}) &&
      contains(t, "@") && contains(t, ":")) {
    return "connection_string";
  }
  if (t.starts_with("eyJ") && has_three_long_parts(t)) return "jwt";
  if (is_secret_assignment_block(t)) return "env";

  const std::string lower = ascii_lowered(t);
  if (contains(lower, "curl ") && contains_any(lower, {"authorization: bearer", "-h 'authorization"})) {
    return "password";
  }
  if (contains_any(lower, {"\"password\"", "\"secret\"", "\"api_key\""}) && contains(t, ":") &&
      (t.starts_with('{') || contains(t, "\":"))) {
    return "password";
  }
  return std::nullopt;
}

}  // namespace quorvane::clipboard
