#include "app/paint_background.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/tests/chosen_work_area.h"
#include "app/tests/gradient_colours.h"
#include "app/update_dialog.h"
#include "platform/device.h"
#include "platform/drawing.h"

namespace pelmorand {
namespace {

using test::kUnpainted;
using test::StepOfColour;

// Whatever work area the platform reports (Windows its own, Linux the one chosen here): every
// row of it is one band's colour across the whole width and nothing beyond, the lightest band
// on top and the darkest at the bottom, steps never growing downwards and none left out.
TEST(PaintBackgroundTest, BandsCoverTheReportedWorkAreaLightestOnTop) {
  const test::ChosenWorkArea chosen("0,26,240,326");
  platform::Rect area;
  ASSERT_TRUE(platform::QueryWorkArea(&area));
  const int32_t width = area.right - area.left;
  const int32_t height = area.bottom - area.top;
  ASSERT_GT(width, 0);
  ASSERT_GE(height, 30) << "fewer rows than bands would hide some";
  const std::unique_ptr<platform::DeviceContextObject, decltype(&platform::DeleteDeviceContext)>
      surface(platform::CreateMemoryDeviceContext(width + 7, height + 5),
              &platform::DeleteDeviceContext);
  platform::DeviceContext context = surface.get();
  ASSERT_NE(context, nullptr);
  UpdateDialog dialog;

  EXPECT_EQ(PaintBackground(dialog, context), 0);

  EXPECT_EQ(dialog.WorkAreaSize.width, width);
  EXPECT_EQ(dialog.WorkAreaSize.height, height);
  std::vector<bool> shown(31, false);
  int previous = 30;
  for (int32_t y = 0; y < height; ++y) {
    const platform::Colour colour = platform::PixelAt(context, 0, y);
    const int step = StepOfColour(colour);
    ASSERT_NE(step, 0) << "row " << y;
    ASSERT_LE(step, previous) << "row " << y;
    ASSERT_EQ(platform::PixelAt(context, width - 1, y), colour) << "row " << y;
    ASSERT_EQ(platform::PixelAt(context, width, y), kUnpainted) << "row " << y;
    shown[step] = true;
    previous = step;
  }
  EXPECT_EQ(StepOfColour(platform::PixelAt(context, 0, 0)), 30);
  EXPECT_EQ(previous, 1);
  EXPECT_EQ(std::count(shown.begin() + 1, shown.end(), true), 30);
  // The lowest band may reach one row past the work area, never two.
  EXPECT_EQ(platform::PixelAt(context, 0, height + 1), kUnpainted);
}

}  // namespace
}  // namespace pelmorand
