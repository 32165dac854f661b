// Texts crossing between the HTTP service's UTF-16 interface and libcurl's bytes, which go out in
// the ANSI code page as they do on the Windows platform.
#pragma once

#include <string>
#include <string_view>

namespace platform::http {

// `length` characters of `text`, or up to its terminator when `length` is npos; "" for null.
std::string AnsiText(const char16_t* text, size_t length = std::u16string_view::npos);
std::u16string WideText(std::string_view bytes);
// True for text that may stand inside one header line (no control character but tab).
bool FitsOneHeaderLine(std::string_view text);
// True for a header line "Name: ..." whose name is `name`, in any case.
bool IsHeaderNamed(std::string_view line, std::string_view name);

}  // namespace platform::http
