// The icon a message box shows, named by the icon bits of its flags.
#pragma once

#include <cstdint>

namespace platform::posix {

enum class MessageBoxIcon { kInformation, kWarning, kError };

// Warning for the exclamation flags, error for the stop flags, information for any other icon
// or none.
MessageBoxIcon IconForFlags(uint32_t flags);

}  // namespace platform::posix
