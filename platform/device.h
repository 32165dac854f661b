// Facts about the device: system version, processor, OEM text, screen and work area.
#pragma once

#include <cstdint>

#include "platform/basic_types.h"

namespace platform {

struct SystemVersion {
  uint32_t major = 0;
  uint32_t minor = 0;
};
SystemVersion QuerySystemVersion();

// The Windows processor-type number of the machine (8664 for x86-64, ...).
uint32_t QueryProcessorType();

// The OEM information text into `buffer` (room `capacity` characters, terminator included);
// false, with the last error set, when the device has none.
bool QueryOemInfo(char16_t* buffer, uint32_t capacity);

namespace system_metric {
inline constexpr int32_t kScreenWidth = 0;
inline constexpr int32_t kScreenHeight = 1;
}  // namespace system_metric
int32_t QuerySystemMetric(int32_t index);

// The part of the screen not covered by the shell's bars.
bool QueryWorkArea(Rect* area);

}  // namespace platform
