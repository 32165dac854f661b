// Texts that go into the request's head: they must stay within the line they are meant for, so
// that nothing read from a file or sent by a server can add a header line or a request of its own.
#pragma once

#include <string_view>

namespace platform::win32::internet_header_text {

// True for text that may stand inside one header line (no control character but tab).
bool FitsOneHeaderLine(std::u16string_view text);

// True for a method name or a header name.
bool IsToken(std::u16string_view text);

// True for a block of header lines "Name: value", each ended by CR LF (the last one may lack
// it); empty lines are allowed and carry nothing.
bool IsHeaderBlock(std::u16string_view block);

}  // namespace platform::win32::internet_header_text
