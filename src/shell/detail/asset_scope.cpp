/*
 * Turns the percent-encoded path of an asset URL into the one local file it may serve, or a reason
 * for refusal. The constructor reduces the patterns to rules once. Each request is then decoded,
 * tested against the rules as text, resolved through its links on disk and tested again, so a link
 * inside an allowed folder cannot lead out of it.
 */
#include "shell/detail/asset_scope.h"

#include <system_error>

#include "core/percent_decode.h"

namespace quorvane::shell {

namespace fs = std::filesystem;

namespace {

// True when `path` is `base` or lies below it; both lexically normal and absolute.
bool is_within(const fs::path& path, const fs::path& base, bool allow_equal) {
  auto p = path.begin();
  for (auto b = base.begin(); b != base.end(); ++b, ++p) {
    if (b->empty()) continue;  // the trailing empty element of "dir/"
    if (p == path.end() || *p != *b) return false;
  }
  // A path written "/a/b/" ends in an empty element; skipping it makes the path equal to "/a/b"
  // instead of lying below it.
  if (p != path.end() && p->empty()) ++p;
  return allow_equal || p != path.end();
}

bool is_direct_child(const fs::path& path, const fs::path& base) {
  return is_within(path, base, false) && path.parent_path() == base;
}

// Decodes %XX escapes; fails on a malformed escape or a NUL byte.
std::expected<std::string, AssetRefusal> strict_percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      if (i + 2 >= text.size()) return std::unexpected(AssetRefusal::BadPath);
      const int hi = hex_digit_value(text[i + 1]);
      const int lo = hex_digit_value(text[i + 2]);
      if (hi < 0 || lo < 0) return std::unexpected(AssetRefusal::BadPath);
      // The result is not decoded again: "%2F" gives 2 * 16 + 15 = 47, a slash, but "%252F" gives
      // the text "%2F".
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
    }
    // System calls end a name at NUL, so the name checked and the file opened could differ.
    if (c == '\0') return std::unexpected(AssetRefusal::BadPath);
    out.push_back(c);
  }
  return out;
}

}  // namespace

AssetScope::AssetScope(std::span<const std::string> patterns, const fs::path& app_data_dir) {
  constexpr std::string_view kAppData = "$APPDATA";
  for (const std::string& pattern : patterns) {
    std::string text = pattern;
    if (text.starts_with(kAppData)) text = app_data_dir.string() + text.substr(kAppData.size());
    Rule::Kind kind = Rule::Kind::Exact;
    if (text.ends_with("/**")) {
      kind = Rule::Kind::Tree;
      text.resize(text.size() - 3);
    } else if (text.ends_with("/*")) {
      kind = Rule::Kind::Children;
      text.resize(text.size() - 2);
    }
    fs::path base = fs::path(text).lexically_normal();
    if (!base.is_absolute()) continue;  // a relative pattern (no data folder) allows nothing
    // Normalizing keeps a final slash; parent_path() drops it, so "/srv/pics/" is stored as
    // "/srv/pics", the form the parent comparison needs.
    if (base.has_filename() == false && base != base.root_path()) base = base.parent_path();
    rules_.push_back({std::move(base), kind});
  }
}

bool AssetScope::covers(const fs::path& path) const {
  for (const Rule& rule : rules_) {
    // The configured base and, when it resolves elsewhere through links, its canonical form.
    std::error_code ec;
    // Looked up at each check, so a link changed since start-up is followed; a base that cannot be
    // resolved is matched only as configured.
    fs::path canonical_base = fs::canonical(rule.base, ec);
    const fs::path* bases[] = {&rule.base, ec ? nullptr : &canonical_base};
    for (const fs::path* base : bases) {
      if (base == nullptr) continue;
      switch (rule.kind) {
        case Rule::Kind::Tree:
          if (is_within(path, *base, false)) return true;
          break;
        case Rule::Kind::Children:
          if (is_direct_child(path, *base)) return true;
          break;
        case Rule::Kind::Exact:
          if (path == *base) return true;
          break;
      }
    }
  }
  return false;
}

std::expected<fs::path, AssetRefusal> AssetScope::resolve(std::string_view url_path) const {
  auto decoded = strict_percent_decode(url_path);
  if (!decoded) return std::unexpected(decoded.error());
  std::string_view text = *decoded;
  // "/%2Fhome%2Fu" decodes to "//home/u": the URL's own leading slash is not part of the file path.
  if (text.starts_with("//")) text.remove_prefix(1);
  const fs::path requested(text);
  if (!requested.is_absolute()) return std::unexpected(AssetRefusal::BadPath);
  const fs::path lexical = requested.lexically_normal();
  // Comes before the requested path is looked up, so a path outside the scope gets the same answer
  // whether or not a file exists there.
  if (!covers(lexical)) return std::unexpected(AssetRefusal::OutOfScope);
  std::error_code ec;
  // Starts from the path as requested: after a linked folder, ".." leads to the parent of the
  // link's target, which folding the text would miss.
  const fs::path canonical = fs::canonical(requested, ec);
  if (ec) return std::unexpected(AssetRefusal::NotFound);
  if (!covers(canonical)) return std::unexpected(AssetRefusal::OutOfScope);
  if (!fs::is_regular_file(canonical, ec)) return std::unexpected(AssetRefusal::NotFound);
  return canonical;
}

}  // namespace quorvane::shell
