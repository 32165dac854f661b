// What a request tells about the device and its owner, asked of the platform afresh each time.
#pragma once

#include <cstdint>

#include "platform/basic_types.h"
#include "platform/device.h"
#include "text/string_value.h"

namespace pelmorand {

// Width and height in pixels.
struct AreaSize {
  int32_t width = 0;
  int32_t height = 0;
};

// The owner's name ("Name" of the owner settings), or when that is empty the text that leads
// the owner record ("Owner"); possibly empty. A value too large for its 768-byte room counts
// as missing.
StringValue ReadOwnerName();

// The device identifier, from "Name" alone (no fallback), the version, the processor type and
// the OEM text.
StringValue MakeDeviceGid();

platform::SystemVersion QueryVersion();
AreaSize QueryScreenSize();
AreaSize QueryWorkAreaSize();

// The size of a rectangle given by its edges.
AreaSize AreaSizeOf(const platform::Rect& area);

}  // namespace pelmorand
