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

// True when every surrogate in `text` is half of a pair.
bool IsWellFormed(std::u16string_view text);

}  // namespace pelmorand::registry_tool
