// Conversions between the layer's UTF-16 text and the UTF-8 bytes Linux uses for paths, file
// contents and the terminal.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::posix {

// A path's bytes as UTF-16. A byte that is not part of well-formed UTF-8 becomes a lone
// surrogate U+DC80..U+DCFF, so that every path the system gives can be handed back unchanged.
std::u16string Utf16FromPathBytes(std::string_view bytes);

// The inverse of Utf16FromPathBytes. Nothing when the text holds any other lone surrogate, since
// no path could carry it.
std::optional<std::string> PathBytesFromUtf16(std::u16string_view text);

// Text for people: ill-formed input becomes U+FFFD.
std::string DisplayUtf8FromUtf16(std::u16string_view text);
std::u16string Utf16FromDisplayUtf8(std::string_view bytes);

// The length of a zero-terminated text; 0 for null.
size_t TerminatedLength(const char16_t* text);

}  // namespace platform::posix
