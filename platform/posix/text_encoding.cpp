#include "platform/posix/text_encoding.h"

#include <cstdint>

namespace platform::posix {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char16_t kEscapedByteBase = 0xDC00;

bool IsHighSurrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}
bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// Decodes the well-formed UTF-8 sequence at `bytes[at]`; its length is 0 when there is none.
struct DecodedSequence {
  char32_t codePoint = 0;
  size_t length = 0;
};

DecodedSequence DecodeSequence(std::string_view bytes, size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) {
    return {lead, 1};
  }
  size_t length = 0;
  char32_t codePoint = 0;
  char32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    codePoint = lead & 0x1F;
    smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    codePoint = lead & 0x0F;
    smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    codePoint = lead & 0x07;
    smallest = 0x10000;
  } else {
    return {};
  }
  if (bytes.size() - at < length) {
    return {};
  }
  for (size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[at + i]);
    if (!IsContinuation(byte)) {
      return {};
    }
    codePoint = (codePoint << 6) | (byte & 0x3F);
  }
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  if (codePoint < smallest || codePoint > 0x10FFFF || surrogate) {
    return {};
  }
  return {codePoint, length};
}

void AppendUtf16(std::u16string& out, char32_t codePoint) {
  if (codePoint < 0x10000) {
    out.push_back(static_cast<char16_t>(codePoint));
    return;
  }
  codePoint -= 0x10000;
  out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
  out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
}

void AppendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

template <typename OnIllFormedByte>
std::u16string DecodeUtf8(std::string_view bytes, OnIllFormedByte onIllFormedByte) {
  std::u16string out;
  out.reserve(bytes.size());
  size_t at = 0;
  while (at < bytes.size()) {
    const DecodedSequence sequence = DecodeSequence(bytes, at);
    if (sequence.length == 0) {
      onIllFormedByte(out, static_cast<unsigned char>(bytes[at]));
      ++at;
      continue;
    }
    AppendUtf16(out, sequence.codePoint);
    at += sequence.length;
  }
  return out;
}

// Calls `onLoneSurrogate` for every unpaired surrogate; it answers false to stop the encoding.
template <typename OnLoneSurrogate>
bool EncodeUtf8(std::u16string_view text, std::string& out, OnLoneSurrogate onLoneSurrogate) {
  out.reserve(text.size());
  for (size_t at = 0; at < text.size(); ++at) {
    const char32_t unit = text[at];
    if (IsHighSurrogate(unit) && at + 1 < text.size() && IsLowSurrogate(text[at + 1])) {
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[at + 1] - 0xDC00));
      ++at;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      if (!onLoneSurrogate(out, static_cast<char16_t>(unit))) {
        return false;
      }
    } else {
      AppendUtf8(out, unit);
    }
  }
  return true;
}

}  // namespace

std::u16string Utf16FromPathBytes(std::string_view bytes) {
  return DecodeUtf8(bytes, [](std::u16string& out, unsigned char byte) {
    out.push_back(static_cast<char16_t>(kEscapedByteBase + byte));
  });
}

std::optional<std::string> PathBytesFromUtf16(std::u16string_view text) {
  std::string out;
  const bool encoded = EncodeUtf8(text, out, [](std::string& bytes, char16_t unit) {
    // Only bytes 0x80..0xFF are ever escaped: an ASCII byte is always well-formed UTF-8.
    if (unit < kEscapedByteBase + 0x80 || unit > kEscapedByteBase + 0xFF) {
      return false;
    }
    bytes.push_back(static_cast<char>(unit - kEscapedByteBase));
    return true;
  });
  if (!encoded) {
    return std::nullopt;
  }
  return out;
}

std::string DisplayUtf8FromUtf16(std::u16string_view text) {
  std::string out;
  EncodeUtf8(text, out, [](std::string& bytes, char16_t) {
    AppendUtf8(bytes, kReplacementCharacter);
    return true;
  });
  return out;
}

std::u16string Utf16FromDisplayUtf8(std::string_view bytes) {
  return DecodeUtf8(bytes, [](std::u16string& out, unsigned char) {
    out.push_back(static_cast<char16_t>(kReplacementCharacter));
  });
}

size_t TerminatedLength(const char16_t* text) {
  if (text == nullptr) {
    return 0;
  }
  return std::u16string_view(text).size();
}

}  // namespace platform::posix
