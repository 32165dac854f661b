#include "exchange/response_fields.h"

#include <algorithm>
#include <string_view>

namespace pelmorand {
namespace {

constexpr std::u16string_view kSessionIdentifierMarker = u"sessionId:";
constexpr std::u16string_view kServerCodeMarker = u"ServerMSG:";
constexpr uint32_t kServerCodeLength = 4;

}  // namespace

SessionIdentifierField ReadSessionIdentifier(const StringValue& rawHeaders) {
  const std::u16string_view headers = rawHeaders.View();
  const size_t marker = headers.find(kSessionIdentifierMarker);
  if (marker == std::u16string_view::npos) {
    return {};
  }
  const size_t start = marker + kSessionIdentifierMarker.size();
  const size_t dot = headers.find(u'.', start);
  const size_t lineEnd = headers.find_first_of(u"\r\n", start);
  SessionIdentifierField field;
  field.present = true;
  const bool dotOnMarkerLine = dot != std::u16string_view::npos && dot < lineEnd;
  // The first character after the marker (normally the space after the colon) is dropped.
  if (dotOnMarkerLine && dot > start + 1) {
    field.identifier =
        rawHeaders.Mid(static_cast<uint32_t>(start + 1), static_cast<uint32_t>(dot - start - 1));
  }
  return field;
}

StringValue ReadServerCode(const StringValue& rawHeaders) {
  const std::u16string_view headers = rawHeaders.View();
  const size_t marker = headers.find(kServerCodeMarker);
  if (marker == std::u16string_view::npos) {
    return {};
  }
  const size_t start = marker + kServerCodeMarker.size();
  const size_t end = headers.find(u'C', start);
  if (end == std::u16string_view::npos || end <= start + 1) {
    return {};
  }
  const size_t count = std::min<size_t>(end - start - 1, kServerCodeLength);
  return rawHeaders.Mid(static_cast<uint32_t>(start + 1), static_cast<uint32_t>(count));
}

}  // namespace pelmorand
