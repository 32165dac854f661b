#include <windows.h>

#include <string>

#include "platform/error.h"

namespace platform {
namespace {

// The internet numbers are not in the system's message table; WinINet carries their texts.
constexpr uint32_t kFirstInternetError = 12000;
constexpr uint32_t kLastInternetError = 12175;

HMODULE InternetModule() {
  HMODULE module = GetModuleHandleW(L"wininet.dll");
  return module != nullptr ? module : LoadLibraryW(L"wininet.dll");
}

}  // namespace

std::u16string SystemErrorText(uint32_t code) {
  // Asking for the text must not change the number the caller is reporting.
  const DWORD lastError = GetLastError();
  DWORD flags = FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER;
  HMODULE source = nullptr;
  if (code >= kFirstInternetError && code <= kLastInternetError) {
    source = InternetModule();
    if (source == nullptr) {
      ::SetLastError(lastError);
      return std::u16string();
    }
    flags |= FORMAT_MESSAGE_FROM_HMODULE;
  } else {
    flags |= FORMAT_MESSAGE_FROM_SYSTEM;
  }
  wchar_t* text = nullptr;
  const DWORD length =
      FormatMessageW(flags, source, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string result;
  if (length > 0 && text != nullptr) {
    result.assign(reinterpret_cast<const char16_t*>(text), length);
  }
  LocalFree(text);
  ::SetLastError(lastError);
  return result;
}

}  // namespace platform
