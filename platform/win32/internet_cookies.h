// WinINet's cookie store, with the layer at its doors. Requests go out with
// INTERNET_FLAG_NO_COOKIES, so WinINet neither writes their Cookie line nor keeps what their
// answers set: Wine's WinINet keeps a value holding a bare CR, which then breaks the request's
// head, sends a Secure cookie over plain HTTP and sends every cookie it has, however long the
// line. The layer hands the store the cookies fit to go back and writes the Cookie line itself.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <cstddef>

namespace platform::win32::internet_cookies {

// The longest Cookie line, "Cookie: " included, as on the program's other platform: what common
// servers take in one header line (Apache's default field limit).
inline constexpr size_t kLongestCookieLine = 8190;

// Hands WinINet's store each cookie the answer on `request` sets that is fit to go back: no
// control character but tab, a token for its name, at most 4,096 characters of name and value
// (browsers' bound), and not marked Secure, since Wine's store drops that mark and would send the
// cookie over plain HTTP.
void KeepAnswerCookies(HINTERNET request);

// Puts one Cookie line in place of the caller's: the caller's cookies, then each one the store
// keeps for the request's URL whose name the caller's do not hold, as far as the line's bound
// allows; a stored cookie that could break the line stays out. False with the last error set when
// WinINet refuses the line.
bool JoinStoredCookies(HINTERNET request);

}  // namespace platform::win32::internet_cookies
