// UTF-8 as the terminal and files speak it, UTF-16 as the registry keeps it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelmorand::registry_tool {

// Nothing when `bytes` is not well-formed UTF-8.
std::optional<std::u16string> Utf16FromUtf8(std::string_view bytes);

// A lone surrogate, which UTF-8 cannot carry, becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

// The code units as little-endian bytes, two per unit, as the registry and UTF-16 files hold them.
std::string LittleEndianBytes(std::u16string_view text);

// The code units of little-endian bytes; an odd last byte is left out.
std::u16string FromLittleEndianBytes(std::string_view bytes);

// True when every surrogate in `text` is half of a pair.
bool IsWellFormed(std::u16string_view text);

}  // namespace pelmorand::registry_tool
