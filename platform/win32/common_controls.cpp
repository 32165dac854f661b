#include <windows.h>
// After the system's main header, whose types it uses.
#include <commctrl.h>

#include "platform/windows.h"

namespace platform {

bool InitCommonControlClasses(uint32_t recordSize, uint32_t classes) {
  INITCOMMONCONTROLSEX record{};
  record.dwSize = recordSize;
  record.dwICC = classes;
  return InitCommonControlsEx(&record) != FALSE;
}

}  // namespace platform
