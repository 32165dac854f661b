// Win32 only: a device context the system itself hands out, which POSIX has no counterpart of.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/drawing.h"

namespace platform {
namespace {

// The program paints the context that comes with the dialog's erase message, which is the
// system's own and no memory context.
TEST(Drawing, FillsContextsTheSystemHandsOut) {
  const HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  const auto context = reinterpret_cast<DeviceContext>(screen);
  const Brush brush = CreateSolidColourBrush(MakeColour(85, 121, 151));
  ASSERT_NE(brush, nullptr);
  EXPECT_TRUE(FillRectangle(context, Rect{0, 0, 2, 2}, brush));
  EXPECT_EQ(PixelAt(context, 0, 0), Colour{0xFFFFFFFF}) << "a system context is no surface";
  EXPECT_TRUE(DeleteBrush(brush));
  ReleaseDC(nullptr, screen);
}

}  // namespace
}  // namespace platform
