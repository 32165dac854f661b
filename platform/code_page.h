// Conversion between UTF-16 and the device's ANSI code page, Windows-1252 (language 1033).
#pragma once

#include <cstdint>

namespace platform {

// Both answer the number of units written, or, with `capacity` 0, the number needed; 0 when
// the room is too small (kInsufficientBuffer). A character outside the code page becomes '?'.
uint32_t WideToAnsi(const char16_t* text, uint32_t length, char* out, uint32_t capacity);
uint32_t AnsiToWide(const char* bytes, uint32_t length, char16_t* out, uint32_t capacity);

}  // namespace platform
