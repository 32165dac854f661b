#include "platform/device.h"

#include <windows.h>

#include "platform/error.h"

namespace platform {
namespace {

// The device platform's query for the OEM information text; desktop systems have no such text.
constexpr UINT kOemInfoQuery = 258;

// The kernel's version query tells the version that runs. GetVersionExW tells a program without
// a compatibility manifest an older one, frozen at 6.2.
using KernelVersionQuery = LONG(WINAPI*)(OSVERSIONINFOW*);

bool AskKernel(OSVERSIONINFOW* version) {
  const HMODULE kernel = GetModuleHandleW(L"ntdll.dll");
  const FARPROC entry = kernel == nullptr ? nullptr : GetProcAddress(kernel, "RtlGetVersion");
  if (entry == nullptr) {
    return false;
  }
  // Through the generic function type, which any function pointer may be converted to and from.
  const auto query = reinterpret_cast<KernelVersionQuery>(reinterpret_cast<void (*)()>(entry));
  constexpr LONG kSuccess = 0;
  return query(version) == kSuccess;
}

}  // namespace

SystemVersion QuerySystemVersion() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof(version);
  if (!AskKernel(&version) && !GetVersionExW(&version)) {
    return {};
  }
  return SystemVersion{version.dwMajorVersion, version.dwMinorVersion};
}

uint32_t QueryProcessorType() {
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  return system.dwProcessorType;
}

bool QueryOemInfo(char16_t* buffer, uint32_t capacity) {
  if (buffer == nullptr || capacity == 0) {
    SetLastError(error_code::kInvalidParameter);
    return false;
  }
  SetLastError(error_code::kSuccess);
  if (SystemParametersInfoW(kOemInfoQuery, capacity, buffer, 0)) {
    return true;
  }
  // Some systems refuse the query without saying why; the caller is told it is not one they
  // answer.
  if (LastError() == error_code::kSuccess) {
    SetLastError(error_code::kInvalidParameter);
  }
  return false;
}

int32_t QuerySystemMetric(int32_t index) {
  return GetSystemMetrics(index);
}

bool QueryWorkArea(Rect* area) {
  if (area == nullptr) {
    SetLastError(error_code::kInvalidParameter);
    return false;
  }
  RECT workArea{};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0)) {
    return false;
  }
  *area = Rect{workArea.left, workArea.top, workArea.right, workArea.bottom};
  return true;
}

}  // namespace platform
