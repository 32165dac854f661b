/*
 * Converts text between UTF-8 and UTF-16, and UTF-16 units to and from little-endian bytes.
 * Decoding UTF-8 is strict and gives up at the first malformed sequence, whereas encoding to UTF-8
 * always yields a result and replaces lone surrogates. Both directions pass through whole code
 * points, which the two Append helpers write in the target encoding.
 */
#include "tools/pelmorand-reg/unicode_text.h"

#include <cstdint>

namespace pelmorand::registry_tool {
namespace {

bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Expects a code point that the caller has already checked. For U+1F600, subtracting 0x10000
// leaves 0xF600; its upper bits, 0x3D, give D83D and its lower ten, 0x200, give DE00.
void AppendUtf16(char32_t code_point, std::u16string* text) {
  if (code_point < 0x10000) {
    text->push_back(static_cast<char16_t>(code_point));
    return;
  }
  code_point -= 0x10000;
  text->push_back(static_cast<char16_t>(0xD800 + (code_point >> 10)));
  text->push_back(static_cast<char16_t>(0xDC00 + (code_point & 0x3FF)));
}

// The lead byte tells the length and each further byte carries six bits: U+20AC becomes E2 82 AC.
void AppendUtf8(char32_t code_point, std::string* bytes) {
  if (code_point < 0x80) {
    bytes->push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    bytes->push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    bytes->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    bytes->push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    bytes->push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    bytes->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    bytes->push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    bytes->push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    bytes->push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    bytes->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

}  // namespace

std::optional<std::u16string> Utf16FromUtf8(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<uint8_t>(bytes[i]);
    size_t length = 0;
    char32_t code_point = 0;
    // The least code point that needs this many bytes; anything below it was encoded longer than
    // necessary.
    char32_t smallest = 0;
    if (lead < 0x80) {
      length = 1;
      // The leads C0 and C1 could start only overlong forms, and those above F4 only values beyond
      // 0x10FFFF, so they fall through to the refusal.
      code_point = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code_point = lead & 0x1F;
      smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code_point = lead & 0x0F;
      smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code_point = lead & 0x07;
      smallest = 0x10000;
    } else {
      return std::nullopt;
    }
    // Must come before the loop, which reads length - 1 further bytes without checking the end.
    if (bytes.size() - i < length) {
      return std::nullopt;
    }
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<uint8_t>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) {
        return std::nullopt;
      }
      code_point = (code_point << 6) | (next & 0x3F);
    }
    // E0 80 AF decodes to 0x2F, below 0x800, and is refused as overlong; F4 90 80 80 gives
    // 0x110000, just past the limit.
    if (code_point < smallest || code_point > 0x10FFFF ||
        (code_point >= 0xD800 && code_point <= 0xDFFF)) {
      return std::nullopt;
    }
    AppendUtf16(code_point, &text);
    i += length;
  }
  return text;
}

std::string Utf8FromUtf16(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      AppendUtf8(0x10000 + ((char32_t{unit} - 0xD800) << 10) + (text[i + 1] - 0xDC00), &bytes);
      // The low half has been used up; without this step it would be met again as a lone
      // surrogate.
      ++i;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      // Only this unit is replaced; the next one is examined on its own.
      AppendUtf8(0xFFFD, &bytes);
    } else {
      AppendUtf8(unit, &bytes);
    }
  }
  return bytes;
}

std::string LittleEndianBytes(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

std::u16string FromLittleEndianBytes(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // The casts to unsigned matter: a byte of 0x80 or more in a signed char would spread its sign
    // over the other half of the unit.
    text.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                         static_cast<uint8_t>(bytes[i + 1]) << 8));
  }
  return text;
}

bool IsWellFormed(std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      ++i;
    } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace pelmorand::registry_tool
