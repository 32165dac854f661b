#include "state/token_reader.h"

#include <cstddef>

#include "platform/code_page.h"

namespace pelmorand {

// Converted once: a token is read a byte at a time, and a conversion call per byte would cost
// more than the reading.
const FileByteCharacters& CharactersOfFileBytes() {
  static const FileByteCharacters characters = [] {
    std::array<char, 256> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i) {
      bytes[i] = static_cast<char>(i);
    }
    FileByteCharacters wide{};
    platform::AnsiToWide(bytes.data(), static_cast<uint32_t>(bytes.size()), wide.data(),
                         static_cast<uint32_t>(wide.size()));
    return wide;
  }();
  return characters;
}

StringValue ReadToken(platform::FileHandle file, char16_t delimiter) {
  return ReadTokenFrom(
      [file](uint8_t& byte) {
        uint32_t bytesRead = 0;
        return platform::ReadFromFile(file, &byte, 1, &bytesRead) && bytesRead == 1;
      },
      delimiter);
}

}  // namespace pelmorand
