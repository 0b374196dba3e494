#include "app/store_setup.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/data_folder.h"
#include "app/legacy_takeover.h"
#include "persistence/settings.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using namespace quorvane;

namespace {

class StoreSetup : public ::testing::Test {
 protected:
  void SetUp() override { paths_ = app::app_paths_for(root_ / "share" / "com.quorvane.app"); }

  test_support::TempFolder root_;
  AppPaths paths_;
};

TEST_F(StoreSetup, ABrokenLegacyStoreLeavesANewEmptyStore) {
  // A legacy "store" that is a folder cannot be copied; start-up goes on with a fresh store.
  fs::create_directories(root_ / "share" / "com.tillmere.app" / "tillmere.sqlite3");
  std::ostringstream diagnostics;
  app::take_over_legacy_store(paths_, diagnostics);
  const std::string line = diagnostics.str();
  EXPECT_TRUE(line.starts_with("legacy_db_copy_failed: ")) << line;
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);

  auto db = app::open_tidied_store(paths_);
  ASSERT_TRUE(db) << db.error().display();
  EXPECT_EQ(persistence::get_setting(*db, "history_limit").value(), "500");
}

TEST_F(StoreSetup, OnboardingIsPendingUnlessStoredExactlyTrue) {
  auto opened = app::open_tidied_store(paths_);
  ASSERT_TRUE(opened);
  persistence::DbState db(std::move(*opened));
  struct Case {
    std::optional<std::string> value;
    bool pending;
  };
  const Case cases[] = {{std::nullopt, true}, {"false", true}, {"TRUE", true}, {"true ", true}, {"true", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.value_or("<no row>"));
    {
      auto guard = db.lock();
      ASSERT_TRUE(guard->connection().exec_script("DELETE FROM settings WHERE key = 'onboarding_complete';"));
      if (c.value) {
        ASSERT_TRUE(persistence::set_setting(guard->connection(), "onboarding_complete", *c.value));
      }
    }
    EXPECT_EQ(app::onboarding_pending(db), c.pending);
  }
  try {
    auto guard = db.lock();
    throw 1;
  } catch (int) {}
  EXPECT_TRUE(app::onboarding_pending(db));
}

}  // namespace
