#include "platform/instance.h"

#include <windows.h>

#include "platform/error.h"

namespace platform {

NamedMutex CreateNamedMutex(const char16_t* name) {
  const wchar_t* systemName =
      name == nullptr || name[0] == u'\0' ? nullptr : reinterpret_cast<const wchar_t*>(name);
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, systemName);
  // The caller tells a second instance by the last error alone, so a first instance must not
  // find an error left over from an earlier call.
  if (mutex != nullptr && GetLastError() != ERROR_ALREADY_EXISTS) {
    SetLastError(error_code::kSuccess);
  }
  return reinterpret_cast<NamedMutex>(mutex);
}

}  // namespace platform
