/*
 * Checks which cursor is current after each call, starting from none.
 */
#include "app/cursors.h"

#include <gtest/gtest.h>

#include "platform/cursor.h"

namespace pelmorand {
namespace {

TEST(Cursors, WaitCursorStaysUntilClearedAndThenNoneIsLeft) {
  platform::Cursor waitCursor = platform::LoadSystemCursor(platform::kWaitCursorId);
  ASSERT_NE(waitCursor, nullptr);
  ASSERT_EQ(platform::CurrentCursor(), nullptr);

  ShowWaitCursor();
  EXPECT_EQ(platform::CurrentCursor(), waitCursor);
  // Calls are not counted: a second one leaves the same cursor, and a single clear is enough for
  // both.
  ShowWaitCursor();
  EXPECT_EQ(platform::CurrentCursor(), waitCursor);

  ClearCursor();
  EXPECT_EQ(platform::CurrentCursor(), nullptr);
}

}  // namespace
}  // namespace pelmorand
