#include <optional>
#include <string_view>

#include "platform/error.h"
#include "platform/win32/internet_address.h"
#include "platform/win32/internet_api.h"
#include "platform/win32/internet_header_text.h"
#include "platform/win32/internet_requests.h"

namespace platform {
namespace {

using win32::internet_api::ApiText;
using win32::internet_api::Fail;
using win32::internet_api::FromHinternet;
using win32::internet_api::TextOf;
using win32::internet_api::ToHinternet;

// A new handle may carry the value of a request handle that WinINet closed with its parent.
InternetHandle Opened(HINTERNET handle) {
  if (handle == nullptr) {
    win32::internet_api::FailAsTheApiDid();
    return nullptr;
  }
  win32::internet_requests::Forget(handle);
  return FromHinternet(handle);
}

}  // namespace

InternetHandle OpenInternetSession(const char16_t* agent, uint32_t accessType,
                                   const char16_t* /*proxyName*/, const char16_t* /*proxyBypass*/,
                                   uint32_t flags) {
  // Only direct access is offered: no proxy is ever used, whatever the system's settings say.
  if (accessType != internet::kOpenTypeDirect ||
      !win32::internet_header_text::FitsOneHeaderLine(TextOf(agent))) {
    Fail(error_code::kInvalidParameter);
    return nullptr;
  }
  return Opened(InternetOpenW(ApiText(agent), INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, flags));
}

InternetHandle ConnectToServer(InternetHandle session, const char16_t* serverName, uint16_t port,
                               const char16_t* userName, const char16_t* password, uint32_t service,
                               uint32_t flags, uintptr_t context) {
  if (service != internet::kServiceHttp || !TextOf(userName).empty() || !TextOf(password).empty()) {
    Fail(error_code::kInvalidParameter);
    return nullptr;
  }
  // WinINet takes the port apart from the host; a host still holding one is refused.
  const std::optional<win32::internet_address::ServerAddress> address =
      win32::internet_address::ServerAddressOf(serverName, port);
  if (!address) {
    Fail(error_code::kInternetInvalidUrl);
    return nullptr;
  }
  return Opened(InternetConnectW(ToHinternet(session), ApiText(address->host.c_str()),
                                 address->port, nullptr, nullptr, INTERNET_SERVICE_HTTP, flags,
                                 context));
}

bool CloseInternetHandle(InternetHandle handle) {
  if (!InternetCloseHandle(ToHinternet(handle))) {
    return win32::internet_api::FailAsTheApiDid();
  }
  win32::internet_requests::Forget(ToHinternet(handle));
  return true;
}

}  // namespace platform
