#include "platform/device.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <utility>

#include "platform/error.h"

namespace platform {
namespace {

// Programs without a compatibility manifest are told an older version, at most 6.2, by
// GetVersionExW; the device facts give the version that runs.
TEST(Device, VersionIsNoOlderThanTheOneOldProgramsAreTold) {
  OSVERSIONINFOW told{};
  told.dwOSVersionInfoSize = sizeof(told);
  ASSERT_TRUE(GetVersionExW(&told));
  const SystemVersion version = QuerySystemVersion();
  EXPECT_GE(version.major, 6u);
  using Numbers = std::pair<uint32_t, uint32_t>;
  EXPECT_GE(Numbers(version.major, version.minor),
            Numbers(told.dwMajorVersion, told.dwMinorVersion));
}

// A 32-bit program is told of the x86 processor it runs as, on 64-bit Windows too.
TEST(Device, ProcessorTypeIsTheOneOfThisMachine) {
  constexpr uint32_t kProcessorOfThisBuild = sizeof(void*) == 8 ? 8664u : 586u;
  EXPECT_EQ(QueryProcessorType(), kProcessorOfThisBuild);
}

// Only the device platform has an OEM text; elsewhere the query fails and says why.
TEST(Device, OemQueryFailsCleanlyOnDesktopSystems) {
  char16_t buffer[260] = u"untouched";
  SetLastError(error_code::kSuccess);
  const bool answered = QueryOemInfo(buffer, 260);
  const uint32_t error = LastError();
  EXPECT_FALSE(answered);
  EXPECT_NE(error, error_code::kSuccess);
  EXPECT_FALSE(QueryOemInfo(nullptr, 260));
  EXPECT_EQ(LastError(), error_code::kInvalidParameter);
}

TEST(Device, WorkAreaLiesWithinTheScreen) {
  const int32_t width = QuerySystemMetric(system_metric::kScreenWidth);
  const int32_t height = QuerySystemMetric(system_metric::kScreenHeight);
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);
  Rect area;
  ASSERT_TRUE(QueryWorkArea(&area));
  EXPECT_GE(area.left, 0);
  EXPECT_GE(area.top, 0);
  EXPECT_GT(area.right, area.left);
  EXPECT_GT(area.bottom, area.top);
  EXPECT_LE(area.right, width);
  EXPECT_LE(area.bottom, height);
  EXPECT_FALSE(QueryWorkArea(nullptr));
  EXPECT_EQ(LastError(), error_code::kInvalidParameter);
}

}  // namespace
}  // namespace platform
