// Work areas of chosen sizes, each row's band checked against sizes worked out by hand. Only
// Linux without a display lets a test choose the work area.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/paint_background.h"
#include "app/tests/chosen_work_area.h"
#include "app/tests/gradient_colours.h"
#include "app/update_dialog.h"
#include "platform/drawing.h"

namespace pelmorand {
namespace {

using test::BandColour;
using test::kUnpainted;

struct GradientCase {
  const char* name;
  const char* workArea;  // left,top,right,bottom
  int32_t width;
  int32_t height;
  // The band step that shows in each row, top row first.
  std::vector<int> rowSteps;
};

std::vector<int> RowsOfATallArea() {
  // Bands of 11 rows whose tops are 10 rows apart: the top band keeps rows 0 to 10, every
  // later run of ten rows is one step darker, down to the lowest band in rows 291 to 300; its
  // last row lies below the work area, where only a larger surface shows it.
  std::vector<int> steps = {30};
  for (int step = 30; step >= 1; --step) {
    for (int row = 0; row < 10; ++row) {
      steps.push_back(step);
    }
  }
  return steps;
}

class PaintBackgroundTest : public ::testing::TestWithParam<GradientCase> {};

TEST_P(PaintBackgroundTest, PaintsEveryRowOfTheWorkAreaWithTheUpperBandWinning) {
  const GradientCase& gradient = GetParam();
  const test::ChosenWorkArea chosen(gradient.workArea);
  // A surface larger than the work area shows that the bands are sized from the work area.
  const int32_t surfaceWidth = gradient.width + 7;
  const int32_t surfaceHeight = gradient.height + 5;
  const std::unique_ptr<platform::DeviceContextObject, decltype(&platform::DeleteDeviceContext)>
      surface(platform::CreateMemoryDeviceContext(surfaceWidth, surfaceHeight),
              &platform::DeleteDeviceContext);
  platform::DeviceContext context = surface.get();
  ASSERT_NE(context, nullptr);
  UpdateDialog dialog;

  EXPECT_EQ(PaintBackground(dialog, context), 0);

  EXPECT_EQ(platform::PixelAt(context, 0, 0), platform::MakeColour(114, 150, 180));
  if (gradient.height > 0) {
    EXPECT_EQ(platform::PixelAt(context, 0, gradient.height - 1),
              platform::MakeColour(85, 121, 151));
  }
  EXPECT_EQ(dialog.WorkAreaSize.width, gradient.width);
  EXPECT_EQ(dialog.WorkAreaSize.height, gradient.height);
  for (int32_t y = 0; y < surfaceHeight; ++y) {
    for (int32_t x = 0; x < surfaceWidth; ++x) {
      const bool insideBands =
          x < gradient.width && y < static_cast<int32_t>(gradient.rowSteps.size());
      const platform::Colour expected = insideBands ? BandColour(gradient.rowSteps[y]) : kUnpainted;
      ASSERT_EQ(platform::PixelAt(context, x, y), expected) << "x " << x << ", y " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    WorkAreas, PaintBackgroundTest,
    ::testing::Values(
        // 240 x 300 below a 26-pixel bar: the offset does not move the bands.
        GradientCase{"Tall", "0,26,240,326", 240, 300, RowsOfATallArea()},
        // 20 rows: every band is one row, tops 19, 18, 18, 17, 16, 16, 15, ... 1, 0, 0.
        GradientCase{"TwentyRows", "0,0,176,20", 176, 20, {30, 28, 27, 25, 24, 22, 21, 19, 18, 16,
                                                           15, 13, 12, 10, 9,  7,  6,  4,  3,  1}},
        // No height: all thirty bands are the top row, the lightest painted last.
        GradientCase{"NoHeight", "0,0,50,0", 50, 0, {30}}),
    [](const ::testing::TestParamInfo<GradientCase>& testCase) {
      return std::string(testCase.param.name);
    });

}  // namespace
}  // namespace pelmorand
