// The printf-style formatting behind StringValue::Format, on UTF-16 text and independent of the
// width of wchar_t.
#pragma once

#include <cstdint>
#include <span>

#include "text/string_value.h"

namespace pelmorand::text {

// Conversions: %d and %i (signed decimal), %u (unsigned decimal), %x and %X (hexadecimal), %s
// (UTF-16 text; null shows as "(null)") and %%. Flags '-' (left-justify) and '0' (zero padding),
// a decimal width, and the size prefixes h, l and ll, which are accepted and ignored because every
// argument carries its own type. A signed argument shown by %u, %x or %X is taken as a 32-bit
// value when it fits one, as the int it most likely was. A directive without its argument, or with
// an argument of the other kind, shows nothing; any other directive is copied as it stands.
// Writes at most room - 1 characters and a terminator (room > 0); returns the characters written.
uint32_t FormatText(const char16_t* format, std::span<const FormatArgument> arguments,
                    char16_t* out, uint32_t room);

}  // namespace pelmorand::text
