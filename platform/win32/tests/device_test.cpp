// Win32 only: the version checked against what the system tells old programs, and the OEM query
// that desktop systems refuse.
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

// Only the device platform has an OEM text; elsewhere the query fails and says why.
TEST(Device, OemQueryFailsCleanlyOnDesktopSystems) {
  char16_t buffer[260] = u"untouched";
  SetLastError(error_code::kSuccess);
  const bool answered = QueryOemInfo(buffer, 260);
  const uint32_t error = LastError();
  EXPECT_FALSE(answered);
  EXPECT_NE(error, error_code::kSuccess);
}

}  // namespace
}  // namespace platform
