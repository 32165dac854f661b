#include "app/paint_background.h"

#include "app/update_dialog.h"
#include "platform/device.h"

namespace pelmorand {
namespace {

constexpr int32_t kBands = 30;

}  // namespace

platform::LResult PaintBackground(UpdateDialog& dialog, platform::DeviceContext context) {
  platform::Rect workArea;
  platform::QueryWorkArea(&workArea);
  const int32_t width = workArea.right - workArea.left;
  const int32_t height = workArea.bottom - workArea.top;
  dialog.WorkAreaSize = {width, height};

  // Bands go from the bottom up, each one row taller than its share so that no row is left
  // between two; where they overlap, the upper band, painted later, wins.
  for (int32_t band = 0; band < kBands; ++band) {
    const int32_t step = band + 1;
    platform::Rect rect;
    rect.left = 0;
    // Widened so that no work area, however tall, overflows the product.
    rect.top = static_cast<int32_t>(static_cast<int64_t>(kBands - 1 - band) * height / kBands);
    rect.right = width;
    rect.bottom = rect.top + height / kBands + 1;
    platform::Brush brush = platform::CreateSolidColourBrush(
        platform::MakeColour(static_cast<uint8_t>(84 + step), static_cast<uint8_t>(120 + step),
                             static_cast<uint8_t>(150 + step)));
    platform::FillRectangle(context, rect, brush);
    platform::DeleteBrush(brush);
  }
  return 0;
}

}  // namespace pelmorand
