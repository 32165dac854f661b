#include "exchange/server_exchange.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "exchange/code_page_text.h"
#include "exchange/internet_handle_owner.h"
#include "exchange/redirect_target.h"
#include "exchange/request_header_block.h"
#include "exchange/response_interpretation.h"
#include "exchange/response_queries.h"
#include "exchange/server_address.h"
#include "exchange/session_identifier_store.h"
#include "messages/messages.h"
#include "platform/error.h"
#include "platform/internet.h"

namespace pelmorand {
namespace {

constexpr const char16_t* kUserAgent = u"Pelmorand";
constexpr const char16_t* kVerb = u"POST";
constexpr const char16_t* kVersion = u"HTTP/1.0";
constexpr const char16_t* kAcceptTypes[] = {u"*/*", nullptr};
constexpr uint32_t kRequestFlags = platform::internet::kFlagReload |
                                   platform::internet::kFlagNoCacheWrite |
                                   platform::internet::kFlagNoAutoRedirect;
constexpr const char16_t* kBodyReadFailure = u"InternetReadFile Error";

constexpr int32_t kStatusOk = 200;
constexpr int32_t kStatusDenied = 401;

// 307 and 308 are HTTP's redirects for repeating a POST elsewhere; all five are followed alike.
bool IsRedirect(int32_t status) {
  return (status >= 301 && status <= 303) || status == 307 || status == 308;
}

const char16_t* TextOf(const StringValue& text) {
  return text.Buffer() != nullptr ? text.Buffer() : u"";
}

// One exchange: its handles, held from their opening until they are closed, each exactly once;
// whatever is still open is closed when the exchange ends, after any failure box is dismissed.
class Exchange {
 public:
  Exchange(platform::WindowHandle owner, const char16_t* path, const StringValue& headerBlock,
           const std::vector<char>& bodyBytes)
      : owner_(owner), path_(path), headerBlock_(headerBlock), bodyBytes_(bodyBytes) {}

  bool Run(const char16_t* host, const StringValue& storedIdentifier,
           const BodyTextReceiver& receive) {
    session_.Reset(platform::OpenInternetSession(kUserAgent, platform::internet::kOpenTypeDirect,
                                                 nullptr, nullptr, 0));
    if (!session_) {
      const uint32_t error = platform::LastError();
      return Fail(error == platform::error_code::kInternetCannotConnect
                      ? text_id::kCannotUpdate
                      : text_id::kErrorOpeningConnection);
    }
    const std::optional<ServerAddress> server =
        host != nullptr ? std::optional(ServerAddressOf(host)) : std::nullopt;
    if (!Connect(server)) {
      return Fail(text_id::kErrorWithServerUrl);
    }
    if (!OpenRequest(path_)) {
      return Fail(text_id::kErrorOpeningRequest);
    }
    if (!Send()) {
      return Fail(text_id::kErrorSendingRequest);
    }
    int32_t status = QueryStatusCode(request_.Get());
    if (status == kStatusDenied) {
      return Fail(text_id::kAccessDenied);
    }
    if (IsRedirect(status)) {
      const std::optional<StringValue> location =
          FindRedirectLocation(QueryRawHeaders(request_.Get()));
      if (!location) {
        return Fail(text_id::kRedirectionWithoutLocation);
      }
      const std::optional<RedirectTarget> target = ResolveRedirect(location->View(), *server);
      request_.Close();
      connection_.Close();
      if (!target) {
        platform::SetLastError(platform::error_code::kInternetInvalidUrl);
        return Fail(text_id::kErrorWithRedirectedUrl);
      }
      if (!Connect(ServerAddress{target->host, target->secure})) {
        return Fail(text_id::kErrorWithRedirectedUrl);
      }
      if (!OpenRequest(target->path ? target->path->c_str() : path_)) {
        return Fail(text_id::kErrorOpeningRequest);
      }
      if (!Send()) {
        return Fail(text_id::kErrorSendingRequest);
      }
      status = QueryStatusCode(request_.Get());
      if (status != kStatusOk) {
        return Fail(text_id::kRedirectionWithoutLocation);
      }
    }
    const ResponseVerdict verdict =
        InterpretResponse(QueryRawHeaders(request_.Get()), status, storedIdentifier);
    if (!verdict.proceed) {
      return verdict.number ? Show(verdict.message, static_cast<uint32_t>(*verdict.number))
                            : Fail(verdict.message);
    }
    if (!ReadResponseBody(request_.Get(), receive)) {
      return Fail(SingleTextMessage(kBodyReadFailure));
    }
    return true;
  }

 private:
  // The request that follows goes over TLS when the server is reached that way.
  bool Connect(const std::optional<ServerAddress>& server) {
    if (!server) {
      platform::SetLastError(platform::error_code::kInternetInvalidUrl);
      return false;
    }
    secure_ = server->secure;
    connection_.Reset(platform::ConnectToServer(
        session_.Get(), server->host.c_str(),
        secure_ ? platform::internet::kDefaultHttpsPort : platform::internet::kInvalidPortNumber,
        nullptr, nullptr, platform::internet::kServiceHttp, 0, 0));
    return static_cast<bool>(connection_);
  }

  bool OpenRequest(const char16_t* path) {
    if (path == nullptr) {
      platform::SetLastError(platform::error_code::kInternetInvalidUrl);
      return false;
    }
    const uint32_t flags = kRequestFlags | (secure_ ? platform::internet::kFlagSecure : 0);
    request_.Reset(platform::OpenHttpRequest(connection_.Get(), kVerb, path, kVersion, nullptr,
                                             kAcceptTypes, flags, 0));
    if (!request_) {
      return false;
    }
    // Compressed answers are a third of the bytes on a slow link; without the option, a server
    // sends the same answer plain.
    const uint32_t decoding = 1;
    platform::SetInternetOption(request_.Get(), platform::internet::kOptionHttpDecoding, &decoding,
                                sizeof decoding);
    return true;
  }

  // Adding the headers may fail without harm to the exchange; sending may not.
  bool Send() {
    platform::AddHttpRequestHeaders(request_.Get(), TextOf(headerBlock_), -1,
                                    platform::internet::kAddHeaderIfNew);
    return platform::SendHttpRequest(request_.Get(), nullptr, 0, bodyBytes_.data(),
                                     static_cast<uint32_t>(bodyBytes_.size()));
  }

  // The number shown is the last error of the step that failed, taken before loading the
  // message's text can change it.
  bool Fail(uint32_t textId) {
    const uint32_t error = platform::LastError();
    return Show(SingleTextMessage(LoadText(textId)), error);
  }

  bool Fail(const StringValue& message) { return Show(message, platform::LastError()); }

  bool Show(const StringValue& message, uint32_t error) {
    ShowExchangeFailure(owner_, message, static_cast<int32_t>(error));
    return false;
  }

  platform::WindowHandle owner_;
  const char16_t* path_;
  const StringValue& headerBlock_;
  const std::vector<char>& bodyBytes_;
  bool secure_ = false;
  // Declared in opening order, so that they are closed request first, session last.
  InternetHandleOwner session_;
  InternetHandleOwner connection_;
  InternetHandleOwner request_;
};

}  // namespace

bool ServerExchange(platform::WindowHandle owner, const char16_t* host, const char16_t* path,
                    const StringValue& body, const BodyTextReceiver& receive) {
  const StringValue storedIdentifier = ReadStoredSessionIdentifier();
  const StringValue headerBlock = BuildRequestHeaderBlock(storedIdentifier);
  const std::vector<char> bodyBytes = ToCodePageBytes(body);
  Exchange exchange(owner, path, headerBlock, bodyBytes);
  return exchange.Run(host, storedIdentifier, receive);
}

}  // namespace pelmorand
