// Modal message boxes.
#pragma once

#include <cstdint>

#include "platform/basic_types.h"

namespace platform {

namespace message_box {
inline constexpr uint32_t kOk = 0x00;
inline constexpr uint32_t kIconStop = 0x10;
inline constexpr uint32_t kIconExclamation = 0x30;
inline constexpr int32_t kIdOk = 1;
}  // namespace message_box

// Shows the text until the user dismisses it; returns the button chosen. A null text is empty and
// a null caption is "Error", as Windows shows them (the POSIX layer follows). An owner that is
// no longer a window shows nothing: 0 with kInvalidWindowHandle.
int32_t ShowMessageBox(WindowHandle owner, const char16_t* text, const char16_t* caption,
                       uint32_t flags);

}  // namespace platform
