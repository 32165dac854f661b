/*
 * Turns the text of a command-line argument into the bytes the registry stores, and stored bytes
 * into text for printing. The parsers return nothing for input they refuse, so that malformed text
 * never yields partial data. Showing never fails: data that does not fit its type's usual form
 * comes out as hexadecimal digits.
 */
#include "tools/pelmorand-reg/value_data.h"

#include <charconv>

#include "platform/registry.h"
#include "tools/pelmorand-reg/unicode_text.h"

namespace pelmorand::registry_tool {
namespace {

// Returns -1 for a character that is not a hexadecimal digit.
int HexDigit(char digit) {
  if (digit >= '0' && digit <= '9') {
    return digit - '0';
  }
  if (digit >= 'a' && digit <= 'f') {
    return digit - 'a' + 10;
  }
  if (digit >= 'A' && digit <= 'F') {
    return digit - 'A' + 10;
  }
  return -1;
}

// Data without a zero is taken to its end, so strings stored without a terminator are shown whole.
std::u16string TextUpToZero(std::string_view data) {
  std::u16string text;
  for (char16_t unit : FromLittleEndianBytes(data)) {
    if (unit == 0) {
      break;
    }
    text.push_back(unit);
  }
  return text;
}

}  // namespace

std::optional<std::string> StringData(std::string_view utf8) {
  const std::optional<std::u16string> text = Utf16FromUtf8(utf8);
  if (!text) {
    return std::nullopt;
  }
  return LittleEndianBytes(*text + u'\0');
}

std::optional<std::string> DwordData(std::string_view number) {
  int base = 10;
  // A bare "0x" is too short to count as a prefix; it is parsed as decimal, stops at the "x" and
  // is refused.
  if (number.size() > 2 && number[0] == '0' && (number[1] == 'x' || number[1] == 'X')) {
    base = 16;
    number.remove_prefix(2);
  }
  uint32_t value = 0;
  const char* end = number.data() + number.size();
  const auto [stop, error] = std::from_chars(number.data(), end, value, base);
  // from_chars skips no blanks and takes no plus sign, and it reports numbers beyond 32 bits as an
  // error. Comparing `stop` with the end refuses trailing characters, as in "12a".
  if (number.empty() || error != std::errc() || stop != end) {
    return std::nullopt;
  }
  return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                     static_cast<char>((value >> 16) & 0xFF),
                     static_cast<char>((value >> 24) & 0xFF)};
}

std::optional<std::string> BinaryData(std::string_view hex) {
  // An even length is what makes reading hex[i + 1] below valid.
  if (hex.size() % 2 != 0) {
    return std::nullopt;
  }
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]);
    const int low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) {
      return std::nullopt;
    }
    bytes.push_back(static_cast<char>(high << 4 | low));
  }
  return bytes;
}

std::string HexText(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (char byte : bytes) {
    // Without the cast, a byte of 0x80 or more could become a negative index where char is signed.
    text.push_back(kDigits[static_cast<uint8_t>(byte) >> 4]);
    text.push_back(kDigits[static_cast<uint8_t>(byte) & 0x0F]);
  }
  return text;
}

std::string DisplayText(uint32_t type, std::string_view data) {
  namespace registry_type = platform::registry_type;
  if (type == registry_type::kString || type == registry_type::kExpandString) {
    return Utf8FromUtf16(TextUpToZero(data));
  }
  // A dword of another length is not forced into a number but shown byte by byte below.
  if (type == registry_type::kDword && data.size() == 4) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
      // The first byte is the lowest: 02 01 00 00 gives 2 + 256 = 258.
      value |= uint32_t{static_cast<uint8_t>(data[i])} << (8 * i);
    }
    return std::to_string(value);
  }
  return HexText(data);
}

std::string TypeName(uint32_t type) {
  namespace registry_type = platform::registry_type;
  switch (type) {
    case registry_type::kNone:
      return "none";
    case registry_type::kString:
      return "sz";
    case registry_type::kExpandString:
      return "expand_sz";
    case registry_type::kBinary:
      return "binary";
    case registry_type::kDword:
      return "dword";
    case registry_type::kMultiString:
      return "multi_sz";
    case registry_type::kQword:
      return "qword";
    default:
      return std::to_string(type);
  }
}

}  // namespace pelmorand::registry_tool
