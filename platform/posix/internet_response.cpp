#include <cstring>
#include <memory>
#include <string>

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
