#include <windows.h>

#include "platform/error.h"
#include "platform/files.h"

namespace platform {

uint32_t ProgramFileName(char16_t* buffer, uint32_t capacity) {
  if (buffer == nullptr && capacity > 0) {
    SetLastError(error_code::kInvalidParameter);
    return 0;
  }
  if (capacity == 0) {
    SetLastError(error_code::kInsufficientBuffer);
    return 0;
  }
  const DWORD length = GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(buffer), capacity);
  // A path that does not fit fills the whole room, without a terminator on some systems (Wine
  // among them); the layer promises one.
  if (length >= capacity) {
    buffer[capacity - 1] = u'\0';
    SetLastError(error_code::kInsufficientBuffer);
    return capacity;
  }
  return length;
}

}  // namespace platform
