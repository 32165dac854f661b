#include "platform/string_resources.h"

#include <windows.h>

#include "platform/error.h"
#include "platform/win32/module_handle.h"

namespace platform {

int32_t LoadStringResource(ModuleInstance instance, uint32_t id, char16_t* buffer,
                           int32_t capacity) {
  // With no room the system would hand out a pointer into the resource instead of a copy.
  if (buffer == nullptr || capacity <= 0) {
    SetLastError(error_code::kInvalidParameter);
    return 0;
  }
  const int copied = LoadStringW(win32::ModuleHandleOf(instance), id,
                                 reinterpret_cast<wchar_t*>(buffer), capacity);
  // An identifier in a block the table has, but without a text of its own, gives 0 with no error
  // set; the program treats both alike.
  if (copied <= 0) {
    buffer[0] = u'\0';
    SetLastError(error_code::kResourceNameNotFound);
    return 0;
  }
  return copied;
}

}  // namespace platform
