#include "text/character_rules.h"
#include "text/string_value.h"

namespace pelmorand {
namespace {

constexpr char16_t kUpperHexDigits[] = u"0123456789ABCDEF";
constexpr char16_t kLowerHexDigits[] = u"0123456789abcdef";

bool IsUnreserved(char16_t c) {
  return text::IsAsciiLetter(c) || text::IsAsciiDigit(c);
}

// What "%%%02x" makes of the unit: a percent sign and at least two lower-case digits.
void AppendPercentEscape(StringValue& out, char16_t c) {
  char16_t escape[6];
  uint32_t size = 0;
  escape[size++] = u'%';
  bool started = false;
  for (int shift = 12; shift >= 0; shift -= 4) {
    unsigned digit = (c >> shift) & 15;
    started = started || digit != 0 || shift <= 4;
    if (started) {
      escape[size++] = kLowerHexDigits[digit];
    }
  }
  escape[size] = u'\0';
  out.Append(escape);
}

// '0' to '9' and 'A' to 'F'; anything else counts as 0.
unsigned HexValue(char16_t c) {
  if (text::IsAsciiDigit(c)) {
    return c - u'0';
  }
  if (c >= u'A' && c <= u'F') {
    return c - u'A' + 10;
  }
  return 0;
}

}  // namespace

StringValue StringValue::UrlEscape() const {
  StringValue result(u"");
  if (static_cast<uint64_t>(length) * 2 <= UINT32_MAX - 16) {
    result.Reserve(length * 2);
  }
  uint32_t index = 0;
  while (index < length) {
    uint32_t runEnd = index;
    while (runEnd < length && IsUnreserved(buffer[runEnd])) {
      ++runEnd;
    }
    if (runEnd > index) {
      result.AppendPiece(buffer + index, runEnd - index);
      index = runEnd;
    } else {
      AppendPercentEscape(result, buffer[index++]);
    }
  }
  return result;
}

StringValue StringValue::HexEncode(const char16_t* text) {
  StringValue result(u"");
  uint32_t count = text::TextLength(text);
  if (static_cast<uint64_t>(count) * 2 <= UINT32_MAX - 16) {
    result.Reserve(count * 2);
  }
  for (uint32_t i = 0; i < count; ++i) {
    // Only the low byte of each unit is encoded.
    unsigned byte = text[i] & 0xFF;
    result.AppendChar(kUpperHexDigits[byte >> 4]);
    result.AppendChar(kUpperHexDigits[byte & 15]);
  }
  return result;
}

StringValue StringValue::HexDecode(const char16_t* text) {
  StringValue digits(text);
  digits.MakeUpper();
  StringValue result(u"");
  if (digits.length % 2 != 0) {
    return result;
  }
  for (uint32_t i = 0; i < digits.length; i += 2) {
    auto decoded =
        static_cast<char16_t>(HexValue(digits.buffer[i]) * 16 + HexValue(digits.buffer[i + 1]));
    // The result is a text, so it ends at the first decoded zero.
    if (decoded == u'\0') {
      break;
    }
    result.AppendChar(decoded);
  }
  return result;
}

}  // namespace pelmorand
