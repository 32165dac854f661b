// Runs against both platform layers: memory contexts must paint alike on Linux and Windows.
#include "platform/drawing.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/error.h"

namespace platform {
namespace {

constexpr Colour kOutside = 0xFFFFFFFF;

struct ContextDeleter {
  void operator()(DeviceContextObject* context) const { DeleteDeviceContext(context); }
};
using OwnedContext = std::unique_ptr<DeviceContextObject, ContextDeleter>;

struct BrushDeleter {
  void operator()(BrushObject* brush) const { DeleteBrush(brush); }
};
using OwnedBrush = std::unique_ptr<BrushObject, BrushDeleter>;

void Fill(DeviceContext context, const Rect& rect, Colour colour) {
  const OwnedBrush brush(CreateSolidColourBrush(colour));
  ASSERT_NE(brush, nullptr);
  ASSERT_TRUE(FillRectangle(context, rect, brush.get()));
}

TEST(Drawing, SurfaceStartsBlackAndAnswersOutsideBeyondIt) {
  const OwnedContext context(CreateMemoryDeviceContext(3, 2));
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(PixelAt(context.get(), 0, 0), 0u);
  EXPECT_EQ(PixelAt(context.get(), 2, 1), 0u);
  for (auto [x, y] : {std::pair{3, 0}, {0, 2}, {-1, 0}, {0, -1}}) {
    EXPECT_EQ(PixelAt(context.get(), x, y), kOutside);
  }
}

TEST(Drawing, FillCoversLeftToRightMinusOneAndTopToBottomMinusOne) {
  const OwnedContext context(CreateMemoryDeviceContext(6, 5));
  const Colour colour = MakeColour(1, 2, 3);
  Fill(context.get(), Rect{1, 2, 4, 4}, colour);
  for (int32_t y = 0; y < 5; ++y) {
    for (int32_t x = 0; x < 6; ++x) {
      const bool inside = x >= 1 && x < 4 && y >= 2 && y < 4;
      EXPECT_EQ(PixelAt(context.get(), x, y), inside ? colour : 0u) << x << "," << y;
    }
  }
}

TEST(Drawing, FillIsClippedToTheSurface) {
  const OwnedContext context(CreateMemoryDeviceContext(4, 3));
  Fill(context.get(), Rect{-5, -5, 100, 100}, MakeColour(9, 9, 9));
  EXPECT_EQ(PixelAt(context.get(), 0, 0), MakeColour(9, 9, 9));
  EXPECT_EQ(PixelAt(context.get(), 3, 2), MakeColour(9, 9, 9));
  Fill(context.get(), Rect{3, 2, 3, 9}, MakeColour(1, 1, 1));
  Fill(context.get(), Rect{3, 2, 1, 1}, MakeColour(1, 1, 1));
  Fill(context.get(), Rect{10, 10, 20, 20}, MakeColour(1, 1, 1));
  EXPECT_EQ(PixelAt(context.get(), 3, 2), MakeColour(9, 9, 9));
}

TEST(Drawing, TheByteAboveBlueIsNoColour) {
  const OwnedContext context(CreateMemoryDeviceContext(1, 1));
  Fill(context.get(), Rect{0, 0, 1, 1}, 0xFFFFFFFF);
  EXPECT_EQ(PixelAt(context.get(), 0, 0), 0x00FFFFFFu);
}

// Thirty bands over a work area 240 x 300, as the dialog's background paints them: band k has
// its top at (29 - k) * 300 / 30, is 300 / 30 + 1 rows high and is lighter the higher it is.
TEST(Drawing, BandsPaintedLikeTheBackgroundReadBackRowByRow) {
  const OwnedContext context(CreateMemoryDeviceContext(240, 300));
  for (int32_t k = 0; k < 30; ++k) {
    const int32_t top = (29 - k) * 300 / 30;
    const auto s = static_cast<uint8_t>(k + 1);
    Fill(context.get(), Rect{0, top, 240, top + 300 / 30 + 1},
         MakeColour(84 + s, 120 + s, 150 + s));
  }
  struct Row {
    int32_t y;
    Colour colour;
  };
  // A row shared by two bands belongs to the upper one, painted later.
  for (const Row row : {Row{0, MakeColour(114, 150, 180)}, Row{10, MakeColour(114, 150, 180)},
                        Row{11, MakeColour(113, 149, 179)}, Row{290, MakeColour(86, 122, 152)},
                        Row{291, MakeColour(85, 121, 151)}, Row{299, MakeColour(85, 121, 151)}}) {
    EXPECT_EQ(PixelAt(context.get(), 0, row.y), row.colour) << row.y;
    EXPECT_EQ(PixelAt(context.get(), 239, row.y), row.colour) << row.y;
  }
  // Every pixel: each row is one band's colour from edge to edge, and no row is left black.
  for (int32_t y = 0; y < 300; ++y) {
    const Colour rowColour = PixelAt(context.get(), 0, y);
    EXPECT_NE(rowColour, 0u) << y;
    for (int32_t x = 1; x < 240; ++x) {
      ASSERT_EQ(PixelAt(context.get(), x, y), rowColour) << x << "," << y;
    }
  }
}

TEST(Drawing, DeletedOrMissingObjectsAreInvalidHandles) {
  const OwnedContext context(CreateMemoryDeviceContext(2, 2));
  Brush brush = CreateSolidColourBrush(MakeColour(5, 5, 5));
  ASSERT_TRUE(DeleteBrush(brush));
  EXPECT_FALSE(FillRectangle(context.get(), Rect{0, 0, 2, 2}, brush));
  EXPECT_EQ(LastError(), error_code::kInvalidHandle);
  EXPECT_FALSE(DeleteBrush(brush));
  EXPECT_EQ(LastError(), error_code::kInvalidHandle);
  EXPECT_EQ(PixelAt(context.get(), 0, 0), 0u);

  const OwnedBrush live(CreateSolidColourBrush(0));
  EXPECT_FALSE(FillRectangle(nullptr, Rect{0, 0, 1, 1}, live.get()));
  EXPECT_EQ(LastError(), error_code::kInvalidHandle);
  SetLastError(error_code::kSuccess);
  EXPECT_EQ(PixelAt(nullptr, 0, 0), kOutside);
  EXPECT_EQ(LastError(), error_code::kInvalidHandle);
}

TEST(Drawing, SurfacesOfNegativeOrHugeSizeAreRefused) {
  EXPECT_EQ(CreateMemoryDeviceContext(-1, 5), nullptr);
  EXPECT_EQ(LastError(), error_code::kInvalidParameter);
  EXPECT_EQ(CreateMemoryDeviceContext(1 << 20, 1 << 20), nullptr);
  EXPECT_EQ(LastError(), error_code::kNotEnoughMemory);
  const OwnedContext empty(CreateMemoryDeviceContext(0, 0));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(PixelAt(empty.get(), 0, 0), kOutside);
}

}  // namespace
}  // namespace platform
