#include "platform/win32/internet_api.h"

#include <winsock2.h>

#include <string_view>

#include "platform/error.h"

namespace platform::win32::internet_api {

bool Fail(uint32_t code) {
  SetLastError(code);
  return false;
}

bool FailAsTheApiDid() {
  return Fail(InternetErrorFor(GetLastError()));
}

uint32_t InternetErrorFor(DWORD apiError) {
  switch (apiError) {
    case WSAETIMEDOUT:
      return error_code::kInternetTimeout;
    case WSAECONNRESET:
      return error_code::kInternetConnectionReset;
    default:
      return apiError;
  }
}

std::optional<std::u16string> HeaderText(HINTERNET request, DWORD level) {
  DWORD size = 0;
  if (HttpQueryInfoW(request, level, nullptr, &size, nullptr)) {
    return std::u16string();
  }
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    return std::nullopt;
  }
  std::u16string text(size / sizeof(char16_t) + 1, u'\0');
  size = static_cast<DWORD>(text.size() * sizeof(char16_t));
  if (!HttpQueryInfoW(request, level, ApiText(text.data()), &size, nullptr)) {
    return std::nullopt;
  }
  text.resize(size / sizeof(char16_t));
  return text;
}

std::optional<std::u16string> ContentLengthText(HINTERNET request) {
  std::optional<std::u16string> text = HeaderText(request, HTTP_QUERY_CONTENT_LENGTH);
  if (text) {
    constexpr std::u16string_view kBlanks = u" \t";
    text->erase(0, text->find_first_not_of(kBlanks));
    text->erase(text->find_last_not_of(kBlanks) + 1);
  }
  return text;
}

}  // namespace platform::win32::internet_api
