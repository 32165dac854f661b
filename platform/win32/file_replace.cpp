#include <windows.h>

#include "platform/error.h"
#include "platform/files.h"

namespace platform {

bool ReplaceFileAtomically(const char16_t* from, const char16_t* to) {
  if (from == nullptr || to == nullptr) {
    SetLastError(error_code::kInvalidParameter);
    return false;
  }
  // Write-through: the call returns once the new name is on disk, as the data already is.
  return MoveFileExW(reinterpret_cast<const wchar_t*>(from), reinterpret_cast<const wchar_t*>(to),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

bool RemoveFile(const char16_t* path) {
  if (path == nullptr) {
    SetLastError(error_code::kInvalidParameter);
    return false;
  }
  return DeleteFileW(reinterpret_cast<const wchar_t*>(path));
}

}  // namespace platform
