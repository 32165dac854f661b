// The facts come from the running kernel and the firmware's files. Without a display the
// screen and the work area are 0 x 0; PELMORAND_SCREEN ("WxH") and PELMORAND_WORK_AREA
// ("left,top,right,bottom") stand in for a display, for tests and for an emulated device.
#include "platform/device.h"

#include <sys/utsname.h>

#include <array>
#include <cstdlib>
#include <optional>

#include "platform/error.h"
#include "platform/posix/device_facts.h"

namespace platform {
namespace {

constexpr std::array<const char*, 2> kOemSources = {"/sys/class/dmi/id/product_name",
                                                    "/proc/device-tree/model"};

std::optional<posix::ScreenSize> ScreenSetting() {
  const char* setting = std::getenv("PELMORAND_SCREEN");
  return setting == nullptr ? std::nullopt : posix::ParseScreenSize(setting);
}

std::optional<Rect> WorkAreaSetting() {
  const char* setting = std::getenv("PELMORAND_WORK_AREA");
  return setting == nullptr ? std::nullopt : posix::ParseWorkArea(setting);
}

}  // namespace

SystemVersion QuerySystemVersion() {
  utsname names{};
  if (uname(&names) != 0) {
    return {};
  }
  return posix::ParseKernelRelease(names.release);
}

uint32_t QueryProcessorType() {
  utsname names{};
  if (uname(&names) != 0) {
    return 0;
  }
  return posix::ProcessorTypeOfMachine(names.machine);
}

bool QueryOemInfo(char16_t* buffer, uint32_t capacity) {
  return posix::ReadOemInfo(kOemSources, buffer, capacity);
}

int32_t QuerySystemMetric(int32_t index) {
  const posix::ScreenSize screen = ScreenSetting().value_or(posix::ScreenSize{});
  switch (index) {
    case system_metric::kScreenWidth:
      return screen.width;
    case system_metric::kScreenHeight:
      return screen.height;
    default:
      return 0;
  }
}

// With no bars to leave out, the work area of a set screen is the whole screen.
bool QueryWorkArea(Rect* area) {
  if (area == nullptr) {
    SetLastError(error_code::kInvalidParameter);
    return false;
  }
  if (const std::optional<Rect> setting = WorkAreaSetting()) {
    *area = *setting;
    return true;
  }
  const posix::ScreenSize screen = ScreenSetting().value_or(posix::ScreenSize{});
  *area = Rect{0, 0, screen.width, screen.height};
  return true;
}

}  // namespace platform
