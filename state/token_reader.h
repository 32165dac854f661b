// Tokens of the program's single-byte files: the bytes up to a one-character delimiter.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files.h"
#include "text/string_value.h"

namespace pelmorand {

// A token holds at most this many characters; the rest of a longer one is read and dropped,
// so that the next token still starts after its delimiter.
inline constexpr uint32_t kLongestToken = 1499;

// One byte of the program's files as a character, in Windows-1252 (the code page of the
// program's language, 1033).
char16_t WidenFileByte(uint8_t byte);

// Reads the next token from `nextByte`, a callable bool(uint8_t&) that answers false at the
// end. The delimiter that ends the token is consumed; a delimiter as the very first byte is
// skipped; the end ends a token. The token ends at a zero character, should one be read.
template <typename NextByte>
StringValue ReadTokenFrom(NextByte&& nextByte, char16_t delimiter) {
  std::u16string token;
  uint8_t byte = 0;
  if (nextByte(byte)) {
    const char16_t first = WidenFileByte(byte);
    if (first != delimiter) {
      token += first;
    }
    while (nextByte(byte)) {
      const char16_t next = WidenFileByte(byte);
      if (next == delimiter) {
        break;
      }
      if (token.size() < kLongestToken) {
        token += next;
      }
    }
  }
  return StringValue(token.c_str());
}

// The next token of an open file, read a byte at a time so that the file position stays just
// after the delimiter for the next call. The platform serves such reads from the handle's own
// read-ahead, so a byte costs no system call.
StringValue ReadToken(platform::FileHandle file, char16_t delimiter);

}  // namespace pelmorand
