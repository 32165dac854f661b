#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/internet.h"
#include "platform/posix/internet_entries.h"
#include "platform/posix/internet_text.h"

namespace platform {
namespace {

// A request whose response headers have arrived; null with the last error set otherwise. The
// entry is held while it is used, even if another thread closes its handle meanwhile.
std::shared_ptr<http::RequestEntry> AnsweredRequest(InternetHandle request) {
  auto entry = http::FindEntryOf<http::RequestEntry>(request);
  if (entry != nullptr && (entry->transfer == nullptr || !entry->transfer->HeadersComplete())) {
    SetLastError(error_code::kInternetIncorrectHandleState);
    return nullptr;
  }
  return entry;
}

// Writes `text` and its terminator when the room allows it, else reports the bytes needed.
bool GiveText(const std::u16string& text, void* buffer, uint32_t* bufferLength) {
  const size_t needed = (text.size() + 1) * sizeof(char16_t);
  if (buffer == nullptr || *bufferLength < needed) {
    *bufferLength = static_cast<uint32_t>(needed);
    SetLastError(error_code::kInsufficientBuffer);
    return false;
  }
  std::memcpy(buffer, text.c_str(), needed);
  *bufferLength = static_cast<uint32_t>(text.size() * sizeof(char16_t));
  return true;
}

// The value of the first header line named `name` (in any case), without the blanks around it;
// nothing when no line has that name. `headers` starts with the status line.
std::optional<std::string> HeaderValue(std::string_view headers, std::string_view name) {
  for (size_t start = headers.find("\r\n"); start != std::string_view::npos;) {
    start += 2;
    const size_t end = std::min(headers.find("\r\n", start), headers.size());
    const std::string_view line = headers.substr(start, end - start);
    if (http::IsHeaderNamed(line, name)) {
      std::string_view value = line.substr(name.size() + 1);
      const size_t first = value.find_first_not_of(" \t");
      value = first == std::string_view::npos ? std::string_view() : value.substr(first);
      return std::string(value.substr(0, value.find_last_not_of(" \t") + 1));
    }
    start = end < headers.size() ? end : std::string_view::npos;
  }
  return std::nullopt;
}

}  // namespace

bool QueryHttpInfo(InternetHandle request, uint32_t infoLevel, void* buffer, uint32_t* bufferLength,
                   uint32_t* /*index*/) {
  const auto answered = AnsweredRequest(request);
  if (answered == nullptr) {
    return false;
  }
  const http::HttpTransfer& transfer = *answered->transfer;
  if (bufferLength == nullptr) {
    SetLastError(error_code::kInvalidParameter);
    return false;
  }
  switch (infoLevel) {
    case internet::kQueryStatusCode: {
      const std::string status = std::to_string(transfer.Status());
      return GiveText(std::u16string(status.begin(), status.end()), buffer, bufferLength);
    }
    case internet::kQueryRawHeadersCrlf:
      return GiveText(http::WideText(transfer.Headers()), buffer, bufferLength);
    case internet::kQueryContentLength: {
      const std::optional<std::string> length = HeaderValue(transfer.Headers(), "Content-Length");
      if (!length) {
        SetLastError(error_code::kHttpHeaderNotFound);
        return false;
      }
      return GiveText(http::WideText(*length), buffer, bufferLength);
    }
    default:
      SetLastError(error_code::kHttpHeaderNotFound);
      return false;
  }
}

bool ReadHttpResponse(InternetHandle request, void* buffer, uint32_t bytesToRead,
                      uint32_t* bytesRead) {
  const auto answered = AnsweredRequest(request);
  if (answered == nullptr) {
    return false;
  }
  if (bytesRead == nullptr || (buffer == nullptr && bytesToRead != 0)) {
    SetLastError(error_code::kInvalidParameter);
    return false;
  }
  size_t got = 0;
  const uint32_t failure = answered->transfer->Read(static_cast<char*>(buffer), bytesToRead, &got);
  *bytesRead = static_cast<uint32_t>(got);
  if (failure != error_code::kSuccess) {
    SetLastError(failure);
    return false;
  }
  return true;
}

}  // namespace platform
