#include <gtest/gtest.h>

#include "shell/managed_state.h"

namespace quorvane::shell {
namespace {

struct DbState {
  int value = 0;
};
struct AppPaths {};

TEST(ManagedState, ByTypeFirstRegistrationWinsMissingNamesFieldAndCommand) {
  ManagedState state;
  EXPECT_EQ(state.try_get<DbState>(), nullptr);
  auto missing = state.get<DbState>("db", "list_history");
  ASSERT_FALSE(missing.has_value());
  EXPECT_TRUE(missing.error().starts_with("state not managed for field db on command list_history")) << missing.error();

  EXPECT_TRUE(state.manage(std::make_shared<DbState>(DbState{1})));
  EXPECT_FALSE(state.manage(std::make_shared<DbState>(DbState{2})));
  auto found = state.get<DbState>("db", "list_history");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ((*found)->value, 1);
  EXPECT_EQ(state.try_get<AppPaths>(), nullptr);
}

}  // namespace
}  // namespace quorvane::shell
