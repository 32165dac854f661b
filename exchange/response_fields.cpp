#include "exchange/response_fields.h"

#include <algorithm>
#include <string_view>

#include "exchange/header_field.h"

namespace pelmorand {
namespace {

// The field names, found at the start of a line in any case (proxies and some servers re-case
// them). Whitespace after the colon is not skipped here: the value rules count from the colon,
// dropping the one character after it, which servers send as the single space of
// "Name: value". So "sessionId:  a." gives " a" and "sessionId:xa." gives "a", as they always
// have; only where the field may stand, and the case of its name, are HTTP's.
constexpr std::u16string_view kSessionIdentifierName = u"sessionId";
constexpr std::u16string_view kServerCodeName = u"ServerMSG";
constexpr uint32_t kServerCodeLength = 4;

}  // namespace

SessionIdentifierField ReadSessionIdentifier(const StringValue& rawHeaders) {
  const std::u16string_view headers = rawHeaders.View();
  const size_t start = FindFieldValue(headers, kSessionIdentifierName);
  if (start == std::u16string_view::npos) {
    return {};
  }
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
  const size_t start = FindFieldValue(headers, kServerCodeName);
  if (start == std::u16string_view::npos) {
    return {};
  }
  const size_t end = headers.find(u'C', start);
  if (end == std::u16string_view::npos || end <= start + 1) {
    return {};
  }
  const size_t count = std::min<size_t>(end - start - 1, kServerCodeLength);
  return rawHeaders.Mid(static_cast<uint32_t>(start + 1), static_cast<uint32_t>(count));
}

bool CarriesUpdateServerField(const StringValue& rawHeaders) {
  const std::u16string_view headers = rawHeaders.View();
  return FindFieldValue(headers, kSessionIdentifierName) != std::u16string_view::npos ||
         FindFieldValue(headers, kServerCodeName) != std::u16string_view::npos;
}

}  // namespace pelmorand
