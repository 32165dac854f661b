#include "exchange/request_header_block.h"

#include <algorithm>
#include <string_view>

namespace pelmorand {
namespace {

constexpr std::u16string_view kContentTypeLine =
    u"Content-Type: application/x-www-form-urlencoded\r\n";
constexpr std::u16string_view kCookieStart = u"Cookie: JSESSIONID=";
constexpr std::u16string_view kLineEnd = u"\r\n";

constexpr size_t kLongestSendableIdentifier =
    kHeaderBlockCapacity - 1 - kContentTypeLine.size() - kCookieStart.size() - kLineEnd.size();

bool IsControlCharacter(char16_t ch) {
  return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F);
}

}  // namespace

bool CanSendSessionIdentifier(const StringValue& identifier) {
  const std::u16string_view text = identifier.View();
  return !text.empty() && text.size() <= kLongestSendableIdentifier &&
         std::none_of(text.begin(), text.end(), IsControlCharacter);
}

StringValue BuildRequestHeaderBlock(const StringValue& storedIdentifier) {
  StringValue block(kContentTypeLine.data());
  if (CanSendSessionIdentifier(storedIdentifier)) {
    block.Append(kCookieStart.data());
    block.Append(storedIdentifier.Buffer());
    block.Append(kLineEnd.data());
  }
  return block;
}

}  // namespace pelmorand
