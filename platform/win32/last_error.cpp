#include <windows.h>

#include "platform/error.h"

namespace platform {

uint32_t LastError() {
  return GetLastError();
}

void SetLastError(uint32_t code) {
  ::SetLastError(code);
}

}  // namespace platform
