/*
 * Runs request paths against AssetScope, which answers with the canonical file to serve or with
 * the reason it refuses. The fixture builds a real folder tree for each test, because links are
 * only settled on disk. One table covers the scope of two patterns; the other tests change how the
 * data folder is named or which patterns apply.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "shell/detail/asset_scope.h"
#include "support/temp_folder.h"

namespace quorvane::shell {
namespace {

namespace fs = std::filesystem;

// A data folder with an images folder, a folder beside it, and links in and out.
class AssetScopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = root_ / "com.quorvane.app";
    fs::create_directories(data_ / "images");
    fs::create_directories(root_ / "outside");
    write(data_ / "quorvane.sqlite3");
    write(data_ / "images" / "shot.png");
    write(data_ / "preview.png");
    write(root_ / "outside" / "secret.txt");
    // Its path is the data folder's path with "-other.txt" added, so a check by plain string
    // prefix would let it in.
    write(root_ / "com.quorvane.app-other.txt");
    fs::create_symlink(root_ / "outside" / "secret.txt", data_ / "link-out.txt");
    fs::create_symlink(root_ / "outside", data_ / "dir-out");
    fs::create_symlink(data_ / "images" / "shot.png", data_ / "link-in.png");
  }

  // The temporary stream closes at the end of the statement, so the file is on disk before the
  // next step. The parent folder has to exist.
  static void write(const fs::path& path) { std::ofstream(path) << "x"; }

  AssetScope scope() const {
    const std::string patterns[] = {"$APPDATA/**", "$APPDATA/images/**"};
    return AssetScope(patterns, data_);
  }

  test_support::TempFolder folder_;
  // Initialised from folder_, so it has to stay declared after it.
  const fs::path root_ = folder_.path();
  fs::path data_;
};

TEST_F(AssetScopeTest, ServesFilesInsideRefusesEscapes) {
  const std::string d = data_.string();
  const std::string r = root_.string();
  struct Case {
    std::string url_path;
    std::optional<AssetRefusal> refusal;  // none: served
    std::string served = {};              // canonical file served, relative to the root
  };
  // Percent codes count like the characters they stand for:
  // /images/%2e%2e%2f%2e%2e%2foutside%2fsecret.txt climbs two folders and is out of scope like its
  // plain form. NotFound is for paths inside the scope with no file to serve; outside/secret.txt
  // exists and is still OutOfScope. BadPath covers a decoded NUL, a broken percent code and a path
  // without a leading slash.
  const Case cases[] = {
      {d + "/images/shot.png", std::nullopt, "com.quorvane.app/images/shot.png"},
      {d + "/preview.png", std::nullopt, "com.quorvane.app/preview.png"},
      // convertFileSrc form: the whole path percent-encoded after the URL's own slash.
      {"/" + std::string("%2F") + d.substr(1) + "%2Fimages%2Fshot.png", std::nullopt,
       "com.quorvane.app/images/shot.png"},
      {d + "/images/../preview.png", std::nullopt, "com.quorvane.app/preview.png"},
      {d + "/link-in.png", std::nullopt, "com.quorvane.app/images/shot.png"},
      {d + "/../outside/secret.txt", AssetRefusal::OutOfScope},
      {d + "/images/../../outside/secret.txt", AssetRefusal::OutOfScope},
      {d + "/%2e%2e/outside/secret.txt", AssetRefusal::OutOfScope},
      {d + "/%2E%2E/outside/secret.txt", AssetRefusal::OutOfScope},
      {d + "/images/%2e%2e%2f%2e%2e%2foutside%2fsecret.txt", AssetRefusal::OutOfScope},
      {d + "/link-out.txt", AssetRefusal::OutOfScope},
      {d + "/dir-out/secret.txt", AssetRefusal::OutOfScope},
      {r + "/outside/secret.txt", AssetRefusal::OutOfScope},
      {d + "-other.txt", AssetRefusal::OutOfScope},  // shares the folder's name as a prefix only
      {"/etc/passwd", AssetRefusal::OutOfScope},
      {d, AssetRefusal::OutOfScope},  // the folder itself is not below it
      {d + "/images/missing.png", AssetRefusal::NotFound},
      {d + "/images", AssetRefusal::NotFound},  // a folder, not a file
      {d + "/images/shot.png%00.txt", AssetRefusal::BadPath},
      {d + "/images/%zz.png", AssetRefusal::BadPath},
      {d + "/images/shot.png%", AssetRefusal::BadPath},
      {"relative/shot.png", AssetRefusal::BadPath},
  };
  const AssetScope s = scope();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url_path);
    auto resolved = s.resolve(c.url_path);
    if (c.refusal) {
      // The streamed text is evaluated only when the assertion fails, so the value is read only if
      // there is one.
      ASSERT_FALSE(resolved.has_value()) << resolved->string();
      EXPECT_EQ(resolved.error(), *c.refusal);
    } else {
      ASSERT_TRUE(resolved.has_value()) << static_cast<int>(resolved.error());
      // The expected side is made canonical too, since the temporary folder may itself be reached
      // through a link.
      EXPECT_EQ(*resolved, fs::canonical(root_ / c.served));
    }
  }
}

TEST_F(AssetScopeTest, DataFolderReachedThroughALinkStillMatches) {
  fs::create_symlink(data_, root_ / "data-link");
  const std::string patterns[] = {"$APPDATA/**"};
  const AssetScope through_link(patterns, root_ / "data-link");
  // The link's name and the real one both reach the file, so scope and request are matched by
  // where they lead, not by spelling.
  EXPECT_TRUE(through_link.resolve((root_ / "data-link" / "preview.png").string()).has_value());
  EXPECT_TRUE(through_link.resolve((data_ / "preview.png").string()).has_value());
  EXPECT_FALSE(through_link.resolve((root_ / "outside" / "secret.txt").string()).has_value());
}

TEST_F(AssetScopeTest, ChildPatternAndEmptyScope) {
  const std::string children[] = {"$APPDATA/images/*"};
  const AssetScope images_only(children, data_);
  // The single star covers what lies directly in images; preview.png is one level up and falls
  // outside.
  EXPECT_TRUE(images_only.resolve((data_ / "images" / "shot.png").string()).has_value());
  EXPECT_EQ(images_only.resolve((data_ / "preview.png").string()).error(), AssetRefusal::OutOfScope);
  // Without a pattern nothing is served, not even from the data folder.
  const AssetScope none({}, data_);
  EXPECT_EQ(none.resolve((data_ / "preview.png").string()).error(), AssetRefusal::OutOfScope);
}

}  // namespace
}  // namespace quorvane::shell
