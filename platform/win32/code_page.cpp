#include "platform/code_page.h"

#include <windows.h>

#include "platform/error.h"

namespace platform {

uint32_t WideToAnsi(const char16_t* text, uint32_t length, char* out, uint32_t capacity) {
  if (text == nullptr && length > 0) {
    SetLastError(error_code::kInvalidParameter);
    return 0;
  }
  // The system refuses an empty text; it converts to nothing.
  if (length == 0) {
    return 0;
  }
  // Without this flag the system writes a look-alike (U+0100 as 'A') where the program expects
  // the '?' of a character outside the code page.
  const int written = WideCharToMultiByte(
      CP_ACP, WC_NO_BEST_FIT_CHARS, reinterpret_cast<const wchar_t*>(text),
      static_cast<int>(length), out, static_cast<int>(capacity), nullptr, nullptr);
  return written > 0 ? static_cast<uint32_t>(written) : 0;
}

uint32_t AnsiToWide(const char* bytes, uint32_t length, char16_t* out, uint32_t capacity) {
  if (bytes == nullptr && length > 0) {
    SetLastError(error_code::kInvalidParameter);
    return 0;
  }
  if (length == 0) {
    return 0;
  }
  const int written =
      MultiByteToWideChar(CP_ACP, 0, bytes, static_cast<int>(length),
                          reinterpret_cast<wchar_t*>(out), static_cast<int>(capacity));
  return written > 0 ? static_cast<uint32_t>(written) : 0;
}

}  // namespace platform
