/*
 * Calls UpdateDialog's message map directly with a null window, so no dialog is ever created, and
 * checks both the returned result and the side effects: pixels on a memory surface, the end of the
 * frame window, and which commands are answered.
 */
#include "app/update_dialog.h"

#include <gtest/gtest.h>

#include "app/tests/chosen_work_area.h"
#include "platform/device.h"
#include "platform/drawing.h"

namespace pelmorand {
namespace {

// Leaves each message to the default processing; the frame only has to exist so that it can be
// destroyed.
platform::MessageResult IgnoreEverything(platform::WindowHandle, platform::MessageId,
                                         platform::WParam, platform::LParam) {
  return {};
}

TEST(UpdateDialogMap, ErasingTheBackgroundPaintsTheGradient) {
  const test::ChosenWorkArea chosen("0,0,40,60");
  platform::Rect area;
  ASSERT_TRUE(platform::QueryWorkArea(&area));
  const int32_t width = area.right - area.left;
  const int32_t height = area.bottom - area.top;
  ASSERT_GE(height, 30);
  platform::DeviceContext context = platform::CreateMemoryDeviceContext(width, height);
  ASSERT_NE(context, nullptr);
  UpdateDialog dialog;
  // The erase message carries its device context in the first parameter, hence the cast.
  const platform::MessageResult result = dialog.ProcessWindowMessage(
      nullptr, platform::message::kEraseBackground, reinterpret_cast<platform::WParam>(context), 0);
  EXPECT_TRUE(result.handled);
  EXPECT_EQ(result.value, 0);
  // The top row shows step 30, which is 84 + 30, 120 + 30 and 150 + 30; the last row shows step 1,
  // which is 85, 121 and 151.
  EXPECT_EQ(platform::PixelAt(context, 0, 0), platform::MakeColour(114, 150, 180));
  EXPECT_EQ(platform::PixelAt(context, width - 1, height - 1), platform::MakeColour(85, 121, 151));
  EXPECT_EQ(dialog.WorkAreaSize.height, height);
  platform::DeleteDeviceContext(context);
}

TEST(UpdateDialogMap, DestructionTakesTheFrameWithIt) {
  platform::WindowClass frameClass;
  frameClass.handler = &IgnoreEverything;
  frameClass.className = u"pelmorand-test-frame-of-dialog";
  ASSERT_TRUE(platform::RegisterWindowClass(frameClass));
  UpdateDialog dialog;
  // The frame is set by hand, standing in for the one the dialog would be given in the program.
  dialog.FrameWindow = platform::CreateWindowOfClass(frameClass.className, u"frame", 0, 0,
                                                     platform::Rect{}, nullptr, nullptr, nullptr);
  ASSERT_TRUE(platform::IsWindowHandle(dialog.FrameWindow));

  const platform::MessageResult result =
      dialog.ProcessWindowMessage(nullptr, platform::message::kDestroy, 0, 0);
  EXPECT_TRUE(result.handled);
  EXPECT_FALSE(platform::IsWindowHandle(dialog.FrameWindow));
}

TEST(UpdateDialogMap, CommandsAndTheRestGoToTheBase) {
  UpdateDialog dialog;
  // Command 3 is within the base's range of 1 to 7 and counts as handled even with no window to
  // end, because the base ignores what EndDialog returns; 8 is outside the range.
  EXPECT_TRUE(dialog.ProcessWindowMessage(nullptr, platform::message::kCommand, 3, 0).handled);
  EXPECT_FALSE(dialog.ProcessWindowMessage(nullptr, platform::message::kCommand, 8, 0).handled);
  EXPECT_FALSE(dialog.ProcessWindowMessage(nullptr, platform::message::kClose, 0, 0).handled);
}

}  // namespace
}  // namespace pelmorand
