// The device identifier sent with every request, computed from facts gathered beforehand.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/device.h"
#include "text/string_value.h"

namespace pelmorand {

// The owner name's first character, the OEM text's first character, the number
// (version.major x name sum + version.minor) x processorType + OEM sum in decimal, the name's
// last character and the OEM text's last character. Sums add the UTF-16 units; all arithmetic
// wraps at 32 bits. An empty name or OEM text gives no character at its places (pass an empty
// OEM text when the device has none).
StringValue ComposeDeviceGid(std::u16string_view ownerName, platform::SystemVersion version,
                             uint32_t processorType, std::u16string_view oemText);

}  // namespace pelmorand
