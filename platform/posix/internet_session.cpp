#include <mutex>

#include "platform/internet.h"
#include "platform/posix/internet_entries.h"
#include "platform/posix/internet_text.h"

namespace platform {
namespace {

bool LibraryReady() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ready;
}

}  // namespace

InternetHandle OpenInternetSession(const char16_t* agent, uint32_t accessType,
                                   const char16_t* /*proxyName*/, const char16_t* /*proxyBypass*/,
                                   uint32_t /*flags*/) {
  // Only direct access exists here: no proxy is ever used.
  if (accessType != internet::kOpenTypeDirect) {
    SetLastError(error_code::kInvalidParameter);
    return nullptr;
  }
  auto session = std::make_shared<http::SessionEntry>();
  session->userAgent = http::AnsiText(agent);
  if (!http::FitsOneHeaderLine(session->userAgent)) {
    SetLastError(error_code::kInvalidParameter);
    return nullptr;
  }
  if (!LibraryReady()) {
    SetLastError(error_code::kInternetInternalError);
    return nullptr;
  }
  return http::RegisterEntry(std::move(session));
}

InternetHandle ConnectToServer(InternetHandle session, const char16_t* serverName, uint16_t port,
                               const char16_t* userName, const char16_t* password, uint32_t service,
                               uint32_t /*flags*/, uintptr_t /*context*/) {
  const auto owner = http::FindEntryOf<http::SessionEntry>(session);
  if (owner == nullptr) {
    return nullptr;
  }
  if (service != internet::kServiceHttp || !http::AnsiText(userName).empty() ||
      !http::AnsiText(password).empty()) {
    SetLastError(error_code::kInvalidParameter);
    return nullptr;
  }
  auto connection = std::make_shared<http::ConnectionEntry>();
  connection->userAgent = owner->userAgent;
  connection->server = http::ServerUrl(http::AnsiText(serverName), port);
  if (connection->server == nullptr) {
    SetLastError(error_code::kInternetInvalidUrl);
    return nullptr;
  }
  return http::RegisterEntry(std::move(connection));
}

bool CloseInternetHandle(InternetHandle handle) {
  if (!http::RemoveEntry(handle)) {
    SetLastError(error_code::kInvalidHandle);
    return false;
  }
  return true;
}

}  // namespace platform
