// What the files behind internet.h share: handles and texts in the form WinINet takes them, and
// failures that leave their number in the thread's last error.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/internet.h"

namespace platform::win32::internet_api {

// A handle travels through the program as WinINet's own.
inline HINTERNET ToHinternet(InternetHandle handle) {
  return reinterpret_cast<HINTERNET>(handle);
}
inline InternetHandle FromHinternet(HINTERNET handle) {
  return reinterpret_cast<InternetHandle>(handle);
}

// The program's UTF-16 text is what the API's wide characters are on this platform.
static_assert(sizeof(wchar_t) == sizeof(char16_t));
inline const wchar_t* ApiText(const char16_t* text) {
  return reinterpret_cast<const wchar_t*>(text);
}
inline wchar_t* ApiText(char16_t* text) {
  return reinterpret_cast<wchar_t*>(text);
}

// A text argument the caller may leave null, which then stands for the empty text.
inline std::u16string_view TextOf(const char16_t* text) {
  return text == nullptr ? std::u16string_view() : std::u16string_view(text);
}

// Sets the thread's last error to `code`; answers false, for the caller to return.
bool Fail(uint32_t code);
// Passes on the number of the WinINet call that just failed; answers false.
bool FailAsTheApiDid();

// The number a user of Windows would see for a WinINet failure: Wine's WinINet passes the socket
// layer's time-out and reset through as they are, where Windows answers with internet numbers.
uint32_t InternetErrorFor(DWORD apiError);

// The text of a response header (`level` a WinINet query level) without a terminator; nullopt
// with WinINet's number in the thread's last error when there is none.
std::optional<std::u16string> HeaderText(HINTERNET request, DWORD level);

// The value of the Content-Length header without the blanks around it, as the program's other
// platform gives it (WinINet keeps those after the first); nullopt as HeaderText.
std::optional<std::u16string> ContentLengthText(HINTERNET request);

}  // namespace platform::win32::internet_api
