/*
 * Pins what an AppError shows to a user and what it keeps for diagnosis. A table pairs errors from
 * the factory functions with their exact display text, and a second test reads the kind, code and
 * message that the display text leaves out.
 */
#include "core/app_error.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(AppError, DisplayTexts) {
  struct Case {
    AppError error;
    const char* text;
  };
  // Both database rows give the same text whatever their code, while invalid_input and internal
  // append their argument to a prefix.
  const Case kCases[] = {
      {AppError::database(2067, "UNIQUE constraint failed: settings.key"), "database error"},
      {AppError::database(5, "database is locked"), "database error"},
      {AppError::clipboard_unavailable(), "clipboard unavailable"},
      {AppError::unsupported_payload(), "unsupported clipboard payload"},
      {AppError::not_found(), "item not found"},
      {AppError::invalid_input("invalid image path"), "invalid input: invalid image path"},
      {AppError::internal("bump missing row"), "internal error: bump missing row"},
      {AppError::lock_poisoned(), "internal error: database lock poisoned"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.error.display(), c.text);
  }
}

TEST(AppError, DatabaseKeepsSqliteDetailsWithoutShowingThem) {
  const auto error = AppError::database(11, "database disk image is malformed");
  EXPECT_EQ(error.kind(), AppError::Kind::Database);
  EXPECT_EQ(error.sqlite_code(), 11);
  EXPECT_EQ(error.message(), "database disk image is malformed");
  EXPECT_EQ(error.display(), "database error");
}

}  // namespace
}  // namespace quorvane
