#include "platform/windows.h"

namespace platform {

// The window manager draws no controls of its own, so there is nothing to register.
bool InitCommonControlClasses([[maybe_unused]] uint32_t recordSize,
                              [[maybe_unused]] uint32_t classes) {
  return true;
}

}  // namespace platform
