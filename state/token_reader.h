// Tokens of the program's single-byte files: the bytes up to a one-character delimiter.
#pragma once

#include <array>
#include <cstdint>

#include "platform/files.h"
#include "text/string_value.h"

namespace pelmorand {

// A token holds at most this many characters; the rest of a longer one is read and dropped,
// so that the next token still starts after its delimiter.
inline constexpr uint32_t kLongestToken = 1499;

// The 256 bytes of the program's files as characters, in Windows-1252 (the code page of the
// program's language, 1033).
using FileByteCharacters = std::array<char16_t, 256>;
const FileByteCharacters& CharactersOfFileBytes();

// Reads the next token from `nextByte`, a callable bool(uint8_t&) that answers false at the
// end. The delimiter that ends the token is consumed; a delimiter as the very first byte is
// skipped; the end ends a token. The token ends at a zero character, should one be read.
template <typename NextByte>
StringValue ReadTokenFrom(NextByte&& nextByte, char16_t delimiter) {
  const FileByteCharacters& widen = CharactersOfFileBytes();
  // Not zeroed first: the text is ended right after its last character, which is all a
  // zero-filled room would have given.
  char16_t token[kLongestToken + 1];
  uint32_t length = 0;
  uint8_t byte = 0;
  if (nextByte(byte)) {
    const char16_t first = widen[byte];
    if (first != delimiter) {
      token[length++] = first;
    }
    while (nextByte(byte)) {
      const char16_t next = widen[byte];
      if (next == delimiter) {
        break;
      }
      if (length < kLongestToken) {
        token[length++] = next;
      }
    }
  }
  token[length] = u'\0';
  return StringValue(token);
}

// The next token of an open file, read a byte at a time so that the file position stays just
// after the delimiter for the next call. The platform serves such reads from the handle's own
// read-ahead, so a byte costs no system call.
StringValue ReadToken(platform::FileHandle file, char16_t delimiter);

}  // namespace pelmorand
