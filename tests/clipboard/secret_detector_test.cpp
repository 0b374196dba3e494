#include "clipboard/secret_detector.h"

#include <gtest/gtest.h>

namespace quorvane::clipboard {
namespace {

struct Case {
  std::string text;
  std::optional<std::string> label;
};

std::string chars(std::size_t n, char c = 'a') { return std::string(n, c); }
std::string alnum(std::size_t n) {
  static constexpr char kAlphabet[] = "aB3dE5gH7jK9mN1pQ";
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(kAlphabet[i % (sizeof kAlphabet - 1)]);
  return out;
}

void expect_labels(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.size() > 120 ? c.text.substr(0, 120) + "..." : c.text);
    EXPECT_EQ(detect_secret(c.text), c.label);
  }
}

TEST(SecretDetectorTest, ShapeTests) {
  EXPECT_TRUE(is_token_shaped(alnum(16)));
  EXPECT_TRUE(is_token_shaped("  " + alnum(512) + "\n"));
  EXPECT_TRUE(is_token_shaped("a+b-c.d/e=f_g" + alnum(3)));
  EXPECT_FALSE(is_token_shaped(alnum(15)));
  EXPECT_FALSE(is_token_shaped(alnum(513)));
  EXPECT_FALSE(is_token_shaped(alnum(10) + " " + alnum(10)));
  EXPECT_FALSE(is_token_shaped(alnum(20) + "\xC3\xA9"));

  EXPECT_TRUE(is_uuid_shaped("123e4567-e89b-12d3-a456-426614174000"));
  EXPECT_TRUE(is_uuid_shaped("----" + chars(32, '!')));
  EXPECT_FALSE(is_uuid_shaped("123e4567-e89b-12d3-a456-4266141740001"));
  EXPECT_FALSE(is_uuid_shaped("123e4567-e89b-12d3-a456-42661417400-"));

  EXPECT_TRUE(is_digit_run("1234567890:abc", 10));
  EXPECT_TRUE(is_digit_run("12:34:56:7x", 10));
  EXPECT_TRUE(is_digit_run("12:3", 10));
  EXPECT_FALSE(is_digit_run("123456789a", 10));
  EXPECT_FALSE(is_digit_run("12 3", 10));
}

TEST(SecretDetectorTest, TrimmingAndTheEightByteMinimum) {
  expect_labels({
      {"xoxb-12", std::nullopt},
      {"xoxb-123", "slack"},
      {"  \t xoxb-12 \n", std::nullopt},
      {" ghp_" + alnum(36) + " \n", "github"},
      {"\xE3\x80\x80"
       "ghp_" +
           alnum(36) + "\xC2\xA0",
       "github"},
  });
}

TEST(SecretDetectorTest, TokenShapedVendorPrefixes) {
  expect_labels({
      {"sk_live_" + alnum(24), "stripe"},
      {"rk_test_" + alnum(24), "stripe"},
      {"pk_live_" + alnum(24), "stripe"},
      {"sk_live_" + alnum(4), std::nullopt},
      {"sk-proj-" + alnum(40), "openai"},
      {"sk-svcacct-" + alnum(10), "openai"},
      {"sk-" + alnum(37), "openai"},
      {"sk-" + alnum(36), std::nullopt},
      {"sk-_" + alnum(40), std::nullopt},
      {"sk-ant-api03-" + alnum(40), "anthropic"},
      {"ghp_" + alnum(36), "github"},
      {"gho_" + alnum(36), "github"},
      {"ghu_" + alnum(36), "github"},
      {"ghs_" + alnum(36), "github"},
      {"ghr_" + alnum(36), "github"},
      {"github_pat_" + alnum(60), "github"},
      {"ghp_" + alnum(508), "github"},
      {"ghp_" + alnum(509), std::nullopt},
      {"ghp_" + alnum(36) + "\nnext line", std::nullopt},
      {"ghx_" + alnum(36), std::nullopt},
      {"glpat-" + alnum(20), "gitlab"},
      {"gldt-" + alnum(20), "gitlab"},
      {"glrt-" + alnum(20), "gitlab"},
      {"npm_" + alnum(36), "npm"},
      {"hf_" + alnum(34), "huggingface"},
      {"dop_v1_" + alnum(64), "digitalocean"},
      {"vercel_" + alnum(24), "vercel"},
      {"vcp_" + alnum(24), "vercel"},
      {"sbp_" + alnum(40), "supabase"},
      {"pypi-" + alnum(50), "pypi"},
      {"secret_" + alnum(43), "notion"},
      {"secret_ " + alnum(43), std::nullopt},
  });
}

TEST(SecretDetectorTest, PrefixAndLengthVendorRules) {
  expect_labels({
      {"AKIAIOSFODNN7EXAMPLE", "aws"},
      {"AKIAIOSFODNN7EXAMPL", std::nullopt},
      {"AKIA" + alnum(16) + " and more words", "aws"},
      {"AKIA-" + alnum(16), std::nullopt},
      {"ASIA" + std::string("12 45 78 ab"), std::nullopt},
      {"ASIA" + std::string("12 45 78 abc"), "aws"},
      {"xoxp-1-2", "slack"},
      {"xoxa-abc", "slack"},
      {"xoxr-abc", "slack"},
      {"xoxs-abc", "slack"},
      {"xapp-1-A", "slack"},
      {"MTk4NjIyNDgzNDcxOTI1MjQ4.Cl2FMQ.ZnCjm1XVW7vRze4b7Cq4se7kKWs", "discord"},
      {"MTk" + alnum(48), std::nullopt},
      {"123456789:AAHbot" + alnum(20), "telegram"},
      {"123456789:AAH" + alnum(20), std::nullopt},
      {"AIza" + alnum(35), "google"},
      {"AIza" + alnum(30), std::nullopt},
      {"SG." + alnum(22) + "." + alnum(43), "sendgrid"},
      {"SG." + alnum(40), std::nullopt},
      {"SK" + chars(32, 'f'), "twilio"},
      {"AC" + chars(16, '0') + chars(16, 'Z'), "twilio"},
      {"AC" + chars(31, 'f') + "g", std::nullopt},
      {"AC" + chars(31, 'f'), std::nullopt},
      {"pscale_pw_x", "planetscale"},
      {"pscale_tkn_x y", "planetscale"},
      {"shpat_" + alnum(32), "shopify"},
      {"shpca_12", "shopify"},
      {"shpss_12", "shopify"},
      {"md-" + alnum(18), "mailchimp"},
      {"md-" + alnum(17), std::nullopt},
      {"postmark-1234-5678-9abc-def012345678", "postmark"},
      {"POSTMARK-1234-5678-9abc-def012345678", "postmark"},
      {"DefaultEndpointsProtocol=https;AccountName=x;AccountKey=abc123==", "azure"},
      {"sv=2021-06-08&ss=b&sig=abc%3D", "azure"},
      {"sv=2021-06-08&ss=b", std::nullopt},
      {"HRKU-abc", "heroku"},
      {"ddog_abc", "datadog"},
      {"datadoghq.com", "datadog"},
      {"sntrys_" + alnum(40), "sentry"},
      {"https://abc123@sentry.io/42", "sentry"},
      {"http://abc123@sentry.io/42", std::nullopt},
      {"//registry.npmjs.org/:_authToken=", "npm"},
      {"//registry.npmjs.org/:_authToken=" + alnum(36), "npm"},
      {"v1.0-" + chars(32, 'c'), "cloudflare"},
      {"v1.0-" + chars(31, 'c'), std::nullopt},
      {"ALGOLIA" + alnum(25), "algolia"},
      {"ALGOLIA" + alnum(24), std::nullopt},
      {"pk.eyJ1IjoiYWJjIn0.abcdefgh.ijklmnop", "mapbox"},
      {"sk.eyJ1abc", "mapbox"},
      {"lin_api_x", "linear"},
      {"figd_abc", "figma"},
      {"sl." + alnum(58), "dropbox"},
      {"sl." + alnum(57), std::nullopt},
      {"sq0atp-abc", "square"},
      {"sq0csp-abc", "square"},
      {"EAAAE" + alnum(20), "square"},
      {"access_token$production$", "paypal"},
      {"access_token$sandbox$", "paypal"},
      {"access_token$production$abc", "paypal"},
      {"access_token$other", "braintree"},
  });
}

TEST(SecretDetectorTest, GenericForms) {
  std::string thirty_lines;
  for (int i = 0; i < 30; ++i) thirty_lines += (i ? "\n" : "") + std::string("API_KEY=12345678");
  expect_labels({
      {"-----BEGIN RSA PRIVATE KEY-----\nMIIE...\n-----END RSA PRIVATE KEY-----", "private_key"},
      {"-----BEGIN OPENSSH PRIVATE KEY-----\nb3Bl", "private_key"},
      {"-----BEGIN PRIVATE KEY-----", "private_key"},
      {"-----BEGIN PUBLIC KEY-----\nMIIB", std::nullopt},
      {"PRIVATE KEY without armour", std::nullopt},
      {"postgres://user:pw@db.example.com:5432/app", "connection_string"},
      {"mongodb+srv://u:p@cluster0.example.net/db", "connection_string"},
      {"rediss://:pw@cache:6380", "connection_string"},
      {"postgres://db.example.com/app", std::nullopt},
      {"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.abcdefghij", "jwt"},
      {"eyJhb.eyJzd.abcde", "jwt"},
      {"eyJhb.eyJzd.abcd", std::nullopt},
      {"eyJhb.eyJzd.abcde.fghij", std::nullopt},
      {"API_KEY=12345678", "env"},
      {"export API_KEY=12345678", "env"},
      {"export export API_KEY=12345678", "env"},
      {"API_KEY=1234567", std::nullopt},
      {"# API_KEY=12345678", std::nullopt},
      {"NAME=hello world\r\nGITHUB_TOKEN = abcdefgh\r\n", "env"},
      {"db_password = hunter2hunter2", "env"},
      {"MY_PASS=12345678", "env"},
      {"PASS=12345678", std::nullopt},
      {"AWS_SECRET_ACCESS_KEY=" + alnum(40), "env"},
      {"=12345678", std::nullopt},
      {"color=navyblue\npath=/usr/local/bin", std::nullopt},
      {thirty_lines, "env"},
      {thirty_lines + "\nAPI_KEY=12345678", std::nullopt},
      {"curl -H 'Authorization: Bearer abc' https://api.example.com", "password"},
      {"CURL https://api.example.com -H \"Authorization: Bearer abc\"", "password"},
      {"curl https://example.com/index.html", std::nullopt},
      {"{\"password\": \"hunter2\"}", "password"},
      {"{\"PASSWORD\": \"hunter2\"}", "password"},
      {"{\"user\": \"a\", \"api_key\" : \"x\"}", "password"},
      {"config \"secret\": yes", "password"},
      {"the word \"password\" is quoted", std::nullopt},
      {"\"password\" : x", std::nullopt},
  });
}

TEST(SecretDetectorTest, OrdinaryTextIsNotASecret) {
  expect_labels({
      {"123e4567-e89b-12d3-a456-426614174000", std::nullopt},
      {"da39a3ee5e6b4b0d3255bfef95601890afd80709", std::nullopt},
      {"https://github.com/example/repo/pull/42", std::nullopt},
      {"https://www.example.com/search?q=token&sort=asc", std::nullopt},
      {"The quick brown fox jumps over the lazy dog. Passwords are discussed later.", std::nullopt},
      {"Meeting at 10:30 with the bot team", std::nullopt},
      {"short", std::nullopt},
      {"Image 4032\u00D73024", std::nullopt},
      {"/Users/a/Documents/report.pdf", std::nullopt},
      {"#FFAA00", std::nullopt},
      {"", std::nullopt},
  });
}

}  // namespace
}  // namespace quorvane::clipboard
