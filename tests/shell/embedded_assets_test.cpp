/*
 * Checks the assets compiled into the shell against the web build they came from. Each test but
 * the hash table one builds its own context with generate_context(), looks assets up by path, and
 * unpacks what it needs with brotli_decompress(). The hash table test lays out its own made-up
 * names, so it does not depend on what the build contains.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/detail/app_origin.h"
#include "shell/detail/brotli_stream.h"
#include "shell/generate_context.h"

namespace quorvane::shell {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector and no error, so a caller that needs real
// content has to check for that.
std::vector<std::uint8_t> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EmbeddedAssets, EveryBuiltWebFileDecompressesToItsBytes) {
  const AppContext context = generate_context();
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(QUORVANE_WEB_DIST)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    // Asset paths are rooted at the build folder with forward slashes: assets/a.js below it is
    // looked up as "/assets/a.js".
    const std::string path = "/" + entry.path().lexically_relative(QUORVANE_WEB_DIST).generic_string();
    SCOPED_TRACE(path);
    const EmbeddedAsset* asset = context.assets.find(path);
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->path, path);
    auto bytes = brotli_decompress(asset->brotli);
    ASSERT_TRUE(bytes.has_value()) << bytes.error();
    EXPECT_EQ(*bytes, read_file(entry.path()));
  }
  // Every file was found above, so equal counts mean the table holds no entry beyond those on
  // disk.
  EXPECT_EQ(files, context.assets.entries().size());
  // Text assets are stored compressed.
  for (const EmbeddedAsset& asset : context.assets.entries()) {
    if (!asset.path.ends_with(".js") && !asset.path.ends_with(".css")) continue;
    const auto bytes = brotli_decompress(asset.brotli);
    ASSERT_TRUE(bytes.has_value());
    // A script of 1000 bytes has to be stored in 499 or fewer to pass.
    EXPECT_LT(asset.brotli.size() * 2, bytes->size()) << asset.path;
  }
}

TEST(EmbeddedAssets, BridgeScriptIsTheBuiltOneByteForByte) {
  const AppContext context = generate_context();
  const std::vector<std::uint8_t> built = read_file(QUORVANE_SHELL_BRIDGE_SCRIPT);
  // Without this, an unreadable script would compare as empty and match an empty embedded one.
  ASSERT_FALSE(built.empty());
  EXPECT_EQ(context.bridge_script, std::string_view(reinterpret_cast<const char*>(built.data()), built.size()));
  EXPECT_EQ(context.assets.find("/shell-bridge.js"), nullptr) << "the bridge script is not a page asset";
}

TEST(EmbeddedAssets, LookupIsExactAndCaseSensitive) {
  const AppContext context = generate_context();
  ASSERT_NE(context.assets.find("/index.html"), nullptr);
  // find() does no normalising: case, a missing or doubled leading slash, a trailing slash and a
  // shortened extension each make a miss. Even "/" misses here.
  const char* misses[] = {
      "/INDEX.html", "/index.HTML", "index.html", "/index.html/", "/index.htm", "//index.html", "/missing.js", "", "/"};
  for (const char* path : misses) {
    SCOPED_TRACE(path);
    EXPECT_EQ(context.assets.find(path), nullptr);
  }
  // The page root serves the page itself.
  EXPECT_NE(context.assets.find(asset_request_path("/")), nullptr);
  // The empty path and "/" miss in the raw table, so it is asset_request_path() that maps them to
  // a stored asset.
  EXPECT_NE(context.assets.find(asset_request_path("")), nullptr);
}

TEST(EmbeddedAssets, PageMountsIntoRoot) {
  const AppContext context = generate_context();
  const EmbeddedAsset* page = context.assets.find("/index.html");
  ASSERT_NE(page, nullptr);
  const auto bytes = brotli_decompress(page->brotli);
  ASSERT_TRUE(bytes.has_value());
  const std::string html(bytes->begin(), bytes->end());
  EXPECT_NE(html.find("id=\"root\""), std::string::npos);
  EXPECT_NE(html.find("type=\"module\""), std::string::npos);
}

TEST(EmbeddedAssets, HashTableFindsEveryPathUnderCollisions) {
  std::vector<std::string> names;
  for (int i = 0; i < 200; ++i) names.push_back("/assets/chunk-" + std::to_string(i) + ".js");
  // The views point into `names`, which must not change or go away while they are in use.
  std::vector<std::string_view> views(names.begin(), names.end());
  const std::vector<std::int32_t> slots = layout_asset_slots(views);
  std::vector<EmbeddedAsset> entries;
  for (const auto& name : names) entries.push_back({name, {}});
  const EmbeddedAssetTable table(entries, slots);
  for (const auto& name : names) {
    const EmbeddedAsset* found = table.find(name);
    ASSERT_NE(found, nullptr) << name;
    // A non-null result is not enough: a wrong slot would return some other chunk's entry.
    EXPECT_EQ(found->path, name);
  }
  // The names run from 0 to 199, so 200 is the first one not in the table.
  EXPECT_EQ(table.find("/assets/chunk-200.js"), nullptr);
  EXPECT_EQ(table.find("/assets/CHUNK-1.js"), nullptr);
  // A default-made table has no slots at all, and a lookup in it must still end with null.
  EXPECT_EQ(EmbeddedAssetTable().find("/index.html"), nullptr);
}

TEST(BrotliStream, CorruptOrTruncatedStreamFails) {
  const AppContext context = generate_context();
  const EmbeddedAsset* page = context.assets.find("/index.html");
  ASSERT_NE(page, nullptr);
  std::vector<std::uint8_t> stream(page->brotli.begin(), page->brotli.end());
  const std::vector<std::uint8_t> truncated(stream.begin(), stream.begin() + static_cast<long>(stream.size() / 2));
  // Half a stream must be an error, not a shorter page.
  EXPECT_FALSE(brotli_decompress(truncated).has_value());
  std::vector<std::uint8_t> trailing = stream;
  trailing.push_back(0);
  // One byte after a complete stream is an error too, so the decoder has to account for the whole
  // input.
  EXPECT_FALSE(brotli_decompress(trailing).has_value());
  const std::vector<std::uint8_t> garbage{0xff, 0xff, 0xff, 0xff, 0xff};
  EXPECT_FALSE(brotli_decompress(garbage).has_value());
}

}  // namespace
}  // namespace quorvane::shell
