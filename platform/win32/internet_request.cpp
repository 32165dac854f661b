#include <charconv>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/win32/internet_address.h"
#include "platform/win32/internet_api.h"
#include "platform/win32/internet_bounded_send.h"
#include "platform/win32/internet_cookies.h"
#include "platform/win32/internet_header_text.h"
#include "platform/win32/internet_requests.h"
#include "platform/win32/internet_timeouts.h"

namespace platform {
namespace {

using win32::internet_api::ApiText;
using win32::internet_api::Fail;
using win32::internet_api::TextOf;
using win32::internet_api::ToHinternet;
using win32::internet_requests::RequestState;

constexpr uint32_t kZeroTerminated = 0xFFFFFFFF;
// The layer asks for compressed answers itself, since it decodes them itself (internet_requests.h
// says why); Wine's WinINet would not even ask for its own decoding option.
constexpr wchar_t kAcceptEncodingLine[] = L"Accept-Encoding: gzip, deflate\r\n";

bool AcceptTypesFit(const char16_t* const* acceptTypes) {
  for (; acceptTypes != nullptr && *acceptTypes != nullptr; ++acceptTypes) {
    if (!win32::internet_header_text::FitsOneHeaderLine(TextOf(*acceptTypes))) {
      return false;
    }
  }
  return true;
}

// WinINet's own time-outs on the session do not reach the connection everywhere (Wine ignores
// them there); on the request they do.
bool SetTimeouts(HINTERNET request, const win32::internet_timeouts::Timeouts& timeouts) {
  DWORD connect = timeouts.connectMs;
  DWORD receive = timeouts.receiveMs;
  return InternetSetOptionW(request, INTERNET_OPTION_CONNECT_TIMEOUT, &connect, sizeof connect) &&
         InternetSetOptionW(request, INTERNET_OPTION_SEND_TIMEOUT, &receive, sizeof receive) &&
         InternetSetOptionW(request, INTERNET_OPTION_RECEIVE_TIMEOUT, &receive, sizeof receive);
}

// False with the last error set for a request that was sent already. A handle that was not
// opened here as a request is left to WinINet, which answers for it.
bool MayStillChange(const std::optional<RequestState>& state) {
  if (state && state->sent) {
    return Fail(error_code::kInternetIncorrectHandleState);
  }
  return true;
}

// The body length the answer promises: its Content-Length, unless the status carries no body or
// the body comes in chunks.
std::optional<uint64_t> PromisedLength(HINTERNET request) {
  DWORD status = 0;
  DWORD size = sizeof status;
  if (!HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                      nullptr) ||
      status < 200 || status == 204 || status == 304 ||
      win32::internet_api::HeaderText(request, HTTP_QUERY_TRANSFER_ENCODING)) {
    return std::nullopt;
  }
  const std::optional<std::u16string> text = win32::internet_api::ContentLengthText(request);
  if (!text || text->empty()) {
    return std::nullopt;
  }
  const std::string digits(text->begin(), text->end());
  uint64_t length = 0;
  const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), length);
  if (failure != std::errc() || end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  return length;
}

// The decoding a body in gzip or deflate needs; null for any other.
std::shared_ptr<win32::internet_requests::BodyDecoding> BodyDecodingFor(HINTERNET request) {
  const std::optional<std::u16string> coding =
      win32::internet_api::HeaderText(request, HTTP_QUERY_CONTENT_ENCODING);
  const std::optional<decoding::ContentCoding> decoded =
      coding ? decoding::DecodedCodingNamed(std::string(coding->begin(), coding->end()))
             : std::nullopt;
  if (!decoded) {
    return nullptr;
  }
  return std::make_shared<win32::internet_requests::BodyDecoding>(*decoded);
}

}  // namespace

InternetHandle OpenHttpRequest(InternetHandle connection, const char16_t* verb,
                               const char16_t* objectName, const char16_t* version,
                               const char16_t* referrer, const char16_t* const* acceptTypes,
                               uint32_t flags, uintptr_t context) {
  const std::u16string_view versionText = TextOf(version);
  if ((verb != nullptr && !win32::internet_header_text::IsToken(verb)) ||
      !(versionText.empty() || versionText == u"HTTP/1.0" || versionText == u"HTTP/1.1") ||
      !win32::internet_header_text::FitsOneHeaderLine(TextOf(referrer)) ||
      !AcceptTypesFit(acceptTypes)) {
    Fail(error_code::kInvalidParameter);
    return nullptr;
  }
  const std::optional<std::u16string> path = win32::internet_address::ObjectPathOf(objectName);
  if (!path) {
    Fail(error_code::kInternetInvalidUrl);
    return nullptr;
  }
  HINTERNET request =
      HttpOpenRequestW(ToHinternet(connection), ApiText(verb), ApiText(path->c_str()),
                       ApiText(version), ApiText(referrer),
                       reinterpret_cast<const wchar_t**>(const_cast<const char16_t**>(acceptTypes)),
                       flags | INTERNET_FLAG_NO_COOKIES, context);
  if (request == nullptr) {
    win32::internet_api::FailAsTheApiDid();
    return nullptr;
  }
  const win32::internet_timeouts::Timeouts timeouts = win32::internet_timeouts::CurrentTimeouts();
  if (!SetTimeouts(request, timeouts)) {
    const DWORD failure = GetLastError();
    InternetCloseHandle(request);
    Fail(failure);
    return nullptr;
  }
  RequestState state;
  state.sendLimit = std::chrono::milliseconds(timeouts.connectMs) + timeouts.floor.window;
  state.meter = win32::internet_progress_meter::ProgressMeter(timeouts.floor);
  win32::internet_requests::Track(request, state);
  return win32::internet_api::FromHinternet(request);
}

bool AddHttpRequestHeaders(InternetHandle request, const char16_t* headers, int32_t length,
                           uint32_t modifiers) {
  if (headers == nullptr || length < -1) {
    return Fail(error_code::kInvalidParameter);
  }
  if (!MayStillChange(win32::internet_requests::StateOf(ToHinternet(request)))) {
    return false;
  }
  const std::u16string_view block =
      length == -1 ? std::u16string_view(headers) : std::u16string_view(headers, length);
  if (!win32::internet_header_text::IsHeaderBlock(block)) {
    return Fail(error_code::kInvalidParameter);
  }
  if (!HttpAddRequestHeadersW(ToHinternet(request), ApiText(headers), static_cast<DWORD>(length),
                              modifiers)) {
    return win32::internet_api::FailAsTheApiDid();
  }
  return true;
}

bool SetInternetOption(InternetHandle request, uint32_t option, const void* buffer,
                       uint32_t bufferLength) {
  const std::optional<RequestState> found = win32::internet_requests::StateOf(ToHinternet(request));
  if (!found) {
    return Fail(error_code::kInternetIncorrectHandleType);
  }
  if (option != internet::kOptionHttpDecoding) {
    return Fail(error_code::kInternetInvalidOption);
  }
  uint32_t value = 0;
  if (buffer == nullptr || bufferLength != sizeof value) {
    return Fail(error_code::kInternetBadOptionLength);
  }
  if (!MayStillChange(found)) {
    return false;
  }
  std::memcpy(&value, buffer, sizeof value);
  RequestState state = *found;
  state.decoding = value != 0;
  win32::internet_requests::Update(ToHinternet(request), state);
  return true;
}

bool SendHttpRequest(InternetHandle request, const char16_t* headers, uint32_t headersLength,
                     const void* optional, uint32_t optionalLength) {
  if (optional == nullptr && optionalLength != 0) {
    return Fail(error_code::kInvalidParameter);
  }
  const HINTERNET handle = ToHinternet(request);
  std::optional<RequestState> state = win32::internet_requests::StateOf(handle);
  if (!MayStillChange(state)) {
    return false;
  }
  std::u16string block;
  if (headers != nullptr && headersLength != 0) {
    block = headersLength == kZeroTerminated ? std::u16string(headers)
                                             : std::u16string(headers, headersLength);
    if (!win32::internet_header_text::IsHeaderBlock(block)) {
      return Fail(error_code::kInvalidParameter);
    }
  }
  // A handle that was not opened here as a request is left to WinINet, which answers for it.
  if (!state) {
    return HttpSendRequestW(handle, ApiText(headers), headersLength, const_cast<void*>(optional),
                            optionalLength) ||
           win32::internet_api::FailAsTheApiDid();
  }
  std::optional<std::string> body;
  if (optional != nullptr) {
    body.emplace(static_cast<const char*>(optional), optionalLength);
  }
  if (!win32::internet_cookies::JoinStoredCookies(handle)) {
    return false;
  }
  state->sent = true;
  win32::internet_requests::Update(handle, *state);
  if (state->decoding) {
    HttpAddRequestHeadersW(handle, kAcceptEncodingLine, static_cast<DWORD>(-1),
                           HTTP_ADDREQ_FLAG_ADD_IF_NEW);
  }
  if (!win32::internet_bounded_send::SendWithin(handle, std::move(block), std::move(body),
                                                state->sendLimit)) {
    return false;
  }
  win32::internet_cookies::KeepAnswerCookies(handle);
  state->answered = true;
  state->promisedLength = PromisedLength(handle);
  if (state->decoding) {
    state->bodyDecoding = BodyDecodingFor(handle);
  }
  win32::internet_requests::Update(handle, *state);
  return true;
}

}  // namespace platform
