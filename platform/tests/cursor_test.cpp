// Runs against both platform layers: the wait cursor is the system's on each.
#include "platform/cursor.h"

#include <gtest/gtest.h>

#include "platform/error.h"

namespace platform {
namespace {

TEST(Cursor, WaitCursorStaysUntilClearedAndClearingLeavesNone) {
  const Cursor wait = LoadSystemCursor(kWaitCursorId);
  ASSERT_NE(wait, nullptr);
  EXPECT_EQ(LoadSystemCursor(kWaitCursorId), wait);

  SetCurrentCursor(nullptr);
  EXPECT_EQ(SetCurrentCursor(wait), nullptr);
  EXPECT_EQ(CurrentCursor(), wait);
  EXPECT_EQ(SetCurrentCursor(nullptr), wait);
  EXPECT_EQ(CurrentCursor(), nullptr);
}

TEST(Cursor, UnknownSystemCursorIsNotFound) {
  EXPECT_EQ(LoadSystemCursor(1), nullptr);
  EXPECT_EQ(LastError(), error_code::kResourceNameNotFound);
}

}  // namespace
}  // namespace platform
