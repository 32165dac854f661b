// Runs against both platform layers: the device facts the program sends with its requests.
#include "platform/device.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/error.h"
#include "platform/tests/per_platform.h"
#include "tests/support/environment.h"

namespace platform {
namespace {

using tests::PerPlatform;

// A 32-bit program on 64-bit Windows is told of the x86 processor it runs as.
#if defined(__x86_64__) || defined(_M_X64)
constexpr uint32_t kProcessorOfThisBuild = 8664;
#elif defined(__aarch64__)
constexpr uint32_t kProcessorOfThisBuild = 2577;
#elif defined(__i386__) || defined(_M_IX86)
constexpr uint32_t kProcessorOfThisBuild = 586;
#endif

TEST(Device, ProcessorTypeIsTheOneThisProgramRunsOn) {
  EXPECT_EQ(QueryProcessorType(), kProcessorOfThisBuild);
}

// The screen the tests see: none on POSIX without a display, Wine's null driver's 1024 x 768.
// Neither has a shell's bars, so the work area is the whole screen.
struct Screen {
  int32_t width;
  int32_t height;
};
const PerPlatform<Screen> kTestScreen{{0, 0}, {1024, 768}};

TEST(Device, ScreenAndWorkAreaAreThoseOfTheTestDisplay) {
  // Empty, so ignored: the POSIX settings that stand in for a display stay out of the way.
  pelmorand::test::SetEnvironmentVariable("PELMORAND_SCREEN", "");
  pelmorand::test::SetEnvironmentVariable("PELMORAND_WORK_AREA", "");
  const Screen screen = kTestScreen.here();
  EXPECT_EQ(QuerySystemMetric(system_metric::kScreenWidth), screen.width);
  EXPECT_EQ(QuerySystemMetric(system_metric::kScreenHeight), screen.height);
  Rect area{1, 2, 3, 4};
  ASSERT_TRUE(QueryWorkArea(&area));
  const std::array<int32_t, 4> sides{area.left, area.top, area.right, area.bottom};
  EXPECT_EQ(sides, (std::array<int32_t, 4>{0, 0, screen.width, screen.height}));
}

TEST(Device, QueriesWithoutRoomForTheAnswerAreRefused) {
  EXPECT_FALSE(QueryWorkArea(nullptr));
  EXPECT_EQ(LastError(), error_code::kInvalidParameter);
  EXPECT_FALSE(QueryOemInfo(nullptr, 260));
  EXPECT_EQ(LastError(), error_code::kInvalidParameter);
  char16_t buffer[1] = {u'x'};
  EXPECT_FALSE(QueryOemInfo(buffer, 0));
  EXPECT_EQ(LastError(), error_code::kInvalidParameter);
  EXPECT_EQ(buffer[0], u'x');
}

}  // namespace
}  // namespace platform
