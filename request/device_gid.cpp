/*
 * Folds the owner name, system version, processor type and OEM text into one short identifier, a
 * decimal number set between characters of the two texts.
 */
#include "request/device_gid.h"

#include <string>

namespace pelmorand {
namespace {

uint32_t SumOfUnits(std::u16string_view text) {
  uint32_t sum = 0;
  for (char16_t unit : text) {
    sum += unit;
  }
  return sum;
}

}  // namespace

StringValue ComposeDeviceGid(std::u16string_view ownerName, platform::SystemVersion version,
                             uint32_t processorType, std::u16string_view oemText) {
  // Owner "Al" (65 + 108 = 173), version 4.20, processor type 2 and OEM "X" (88) give (4 x 173 +
  // 20) x 2 + 88 = 1512, hence "AX1512lX".
  uint32_t number = version.major * SumOfUnits(ownerName) + version.minor;
  number *= processorType;
  number += SumOfUnits(oemText);

  std::u16string gid;
  if (!ownerName.empty()) {
    gid += ownerName.front();
  }
  if (!oemText.empty()) {
    gid += oemText.front();
  }
  for (char digit : std::to_string(number)) {
    gid += static_cast<char16_t>(digit);
  }
  if (!ownerName.empty()) {
    gid += ownerName.back();
  }
  if (!oemText.empty()) {
    gid += oemText.back();
  }
  return StringValue(gid.c_str());
}

}  // namespace pelmorand
