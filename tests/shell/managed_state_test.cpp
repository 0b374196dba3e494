/*
 * Exercises a store that keeps one shared object per type, with the type itself as the key. The
 * names passed to a lookup serve only the error text, which tells which field of which command
 * lacked its state.
 */
#include <gtest/gtest.h>

#include "shell/managed_state.h"

namespace quorvane::shell {
namespace {

// The value tells two registrations of this type apart.
struct DbState {
  int value = 0;
};
struct AppPaths {};

TEST(ManagedState, ByTypeFirstRegistrationWinsMissingNamesFieldAndCommand) {
  ManagedState state;
  // try_get() reports a missing state as null, while get() turns it into an error text.
  EXPECT_EQ(state.try_get<DbState>(), nullptr);
  auto missing = state.get<DbState>("db", "list_history");
  ASSERT_FALSE(missing.has_value());
  EXPECT_TRUE(missing.error().starts_with("state not managed for field db on command list_history")) << missing.error();

  EXPECT_TRUE(state.manage(std::make_shared<DbState>(DbState{1})));
  // The second registration is refused and changes nothing, so the value read below is still 1.
  EXPECT_FALSE(state.manage(std::make_shared<DbState>(DbState{2})));
  auto found = state.get<DbState>("db", "list_history");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ((*found)->value, 1);
  EXPECT_EQ(state.try_get<AppPaths>(), nullptr);
}

TEST(ManagedState, SeveralAtOnceNameTheFirstMissingInTheOrderAsked) {
  ManagedState state;
  auto neither = state.get_all<DbState, AppPaths>("delete_item", "db", "paths");
  ASSERT_FALSE(neither.has_value());
  EXPECT_EQ(neither.error(), state_not_managed_text("db", "delete_item"));

  ASSERT_TRUE(state.manage(std::make_shared<DbState>(DbState{3})));
  // With DbState now present, the first missing one is AppPaths, and the error moves on to
  // "paths".
  auto one = state.get_all<DbState, AppPaths>("delete_item", "db", "paths");
  ASSERT_FALSE(one.has_value());
  EXPECT_EQ(one.error(), state_not_managed_text("paths", "delete_item"));

  ASSERT_TRUE(state.manage(std::make_shared<AppPaths>()));
  // Types and names swap together, and the tuple follows the order of the types: AppPaths at 0,
  // DbState at 1.
  auto both = state.get_all<AppPaths, DbState>("delete_item", "paths", "db");
  ASSERT_TRUE(both.has_value());
  EXPECT_EQ(std::get<1>(*both)->value, 3);
  EXPECT_EQ(std::get<0>(*both), state.try_get<AppPaths>());
}

}  // namespace
}  // namespace quorvane::shell
