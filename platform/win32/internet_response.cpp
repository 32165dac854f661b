#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/win32/internet_api.h"
#include "platform/win32/internet_requests.h"

namespace platform {
namespace {

using win32::internet_api::Fail;
using win32::internet_api::ToHinternet;
using win32::internet_requests::RequestState;

// False with the last error set for a request whose response headers have not arrived. Handles
// that were not opened here as requests are left to WinINet, which answers for them.
bool HeadersArrived(const std::optional<RequestState>& state) {
  if (state && !state->answered) {
    return Fail(error_code::kInternetIncorrectHandleState);
  }
  return true;
}

DWORD QueryLevel(uint32_t infoLevel) {
  switch (infoLevel) {
    case internet::kQueryStatusCode:
      return HTTP_QUERY_STATUS_CODE;
    case internet::kQueryRawHeadersCrlf:
      return HTTP_QUERY_RAW_HEADERS_CRLF;
    case internet::kQueryContentLength:
      return HTTP_QUERY_CONTENT_LENGTH;
    default:
      return 0;
  }
}

// Up to `wanted` (at least 1) bytes of the body, waiting only until some have arrived: WinINet's
// own read waits until it has all it was asked for, so a trickle would hold a single read for
// ever. `waited` receives the time spent waiting for them; nullopt when WinINet fails.
std::optional<DWORD> ReadWhatArrived(HINTERNET request, void* buffer, DWORD wanted,
                                     std::chrono::steady_clock::duration* waited) {
  const auto start = std::chrono::steady_clock::now();
  DWORD available = 0;
  if (!InternetQueryDataAvailable(request, &available, 0, 0)) {
    return std::nullopt;
  }
  DWORD got = 0;
  if (!InternetReadFile(request, buffer, std::clamp<DWORD>(available, 1, wanted), &got)) {
    return std::nullopt;
  }
  *waited = std::chrono::steady_clock::now() - start;
  return got;
}

// Writes `text` and its terminator when the room allows it, else reports the bytes needed.
bool GiveText(const std::u16string& text, void* buffer, uint32_t* bufferLength) {
  const size_t needed = (text.size() + 1) * sizeof(char16_t);
  if (buffer == nullptr || *bufferLength < needed) {
    *bufferLength = static_cast<uint32_t>(needed);
    return Fail(error_code::kInsufficientBuffer);
  }
  std::memcpy(buffer, text.c_str(), needed);
  *bufferLength = static_cast<uint32_t>(text.size() * sizeof(char16_t));
  return true;
}

// Up to `bytesToRead` bytes of the body as they come on the wire, 0 at its end; nullopt once the
// request's state holds a failure. The state is recorded after each read.
std::optional<DWORD> ReadWire(HINTERNET handle, RequestState& state, void* buffer,
                              uint32_t bytesToRead) {
  // WinINet hands out whatever follows the body's promised length as more of it.
  uint64_t left = UINT64_MAX;
  if (state.promisedLength) {
    left = *state.promisedLength - std::min(state.received, *state.promisedLength);
  }
  if (bytesToRead == 0 || left == 0) {
    return 0;
  }
  std::chrono::steady_clock::duration waited{};
  const std::optional<DWORD> got = ReadWhatArrived(
      handle, buffer, static_cast<DWORD>(std::min<uint64_t>(bytesToRead, left)), &waited);
  if (!got) {
    // As on POSIX, a body that failed once (a reset) fails every later read too.
    state.failure = win32::internet_api::InternetErrorFor(GetLastError());
    win32::internet_requests::Update(handle, state);
    return std::nullopt;
  }
  state.received += *got;
  const bool ended = *got == 0 || state.received == state.promisedLength;
  if (!state.meter.Record(waited, *got) && !ended) {
    state.failure = error_code::kInternetTimeout;
  } else if (*got == 0 && state.promisedLength && state.received < *state.promisedLength) {
    // WinINet ends a body cut short by the peer as if it were whole; it must never pass for data.
    state.failure = error_code::kInternetConnectionAborted;
  }
  win32::internet_requests::Update(handle, state);
  if (state.failure != error_code::kSuccess) {
    return std::nullopt;
  }
  return got;
}

bool FailDecoding(HINTERNET handle, RequestState& state) {
  state.failure = error_code::kInternetDecodingFailed;
  win32::internet_requests::Update(handle, state);
  return Fail(state.failure);
}

// The decoder writes straight into the caller's room, never more than it holds, so a small body
// that decodes to gigabytes passes through in pieces like any other. The wire's bytes are read
// into that room too, and kept until the decoder takes them.
bool ReadDecoded(HINTERNET handle, RequestState& state, char* out, uint32_t bytesToRead,
                 uint32_t* bytesRead) {
  win32::internet_requests::BodyDecoding& body = *state.bodyDecoding;
  for (;;) {
    std::string_view input = body.wireBytes;
    size_t produced = 0;
    const bool decoded = body.decoder.Decode(&input, out, bytesToRead, &produced);
    body.wireBytes.erase(0, body.wireBytes.size() - input.size());
    if (!decoded) {
      return FailDecoding(handle, state);
    }
    if (produced > 0 || body.decoder.Ended() || bytesToRead == 0) {
      *bytesRead = static_cast<uint32_t>(produced);
      return true;
    }
    const std::optional<DWORD> got = ReadWire(handle, state, out, bytesToRead);
    if (!got) {
      return Fail(state.failure);
    }
    if (*got == 0) {
      return body.decoder.IsWhole(body.wireBytes) || FailDecoding(handle, state);
    }
    body.wireBytes.append(out, *got);
  }
}

}  // namespace

bool QueryHttpInfo(InternetHandle request, uint32_t infoLevel, void* buffer, uint32_t* bufferLength,
                   uint32_t* /*index*/) {
  if (!HeadersArrived(win32::internet_requests::StateOf(ToHinternet(request)))) {
    return false;
  }
  if (bufferLength == nullptr) {
    return Fail(error_code::kInvalidParameter);
  }
  const DWORD level = QueryLevel(infoLevel);
  if (level == 0) {
    return Fail(error_code::kHttpHeaderNotFound);
  }
  const std::optional<std::u16string> text =
      level == HTTP_QUERY_CONTENT_LENGTH
          ? win32::internet_api::ContentLengthText(ToHinternet(request))
          : win32::internet_api::HeaderText(ToHinternet(request), level);
  if (!text) {
    return win32::internet_api::FailAsTheApiDid();
  }
  return GiveText(*text, buffer, bufferLength);
}

bool ReadHttpResponse(InternetHandle request, void* buffer, uint32_t bytesToRead,
                      uint32_t* bytesRead) {
  const HINTERNET handle = ToHinternet(request);
  std::optional<RequestState> state = win32::internet_requests::StateOf(handle);
  if (!HeadersArrived(state)) {
    return false;
  }
  if (bytesRead == nullptr || (buffer == nullptr && bytesToRead != 0)) {
    return Fail(error_code::kInvalidParameter);
  }
  *bytesRead = 0;
  // A handle that was not opened here as a request is left to WinINet, which answers for it.
  if (!state) {
    DWORD got = 0;
    if (!InternetReadFile(handle, buffer, bytesToRead, &got)) {
      return win32::internet_api::FailAsTheApiDid();
    }
    *bytesRead = got;
    return true;
  }
  if (state->failure != error_code::kSuccess) {
    return Fail(state->failure);
  }
  if (state->bodyDecoding != nullptr) {
    return ReadDecoded(handle, *state, static_cast<char*>(buffer), bytesToRead, bytesRead);
  }
  const std::optional<DWORD> got = ReadWire(handle, *state, buffer, bytesToRead);
  if (!got) {
    return Fail(state->failure);
  }
  *bytesRead = *got;
  return true;
}

}  // namespace platform
