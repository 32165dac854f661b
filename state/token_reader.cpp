#include "state/token_reader.h"

#include "platform/code_page.h"

namespace pelmorand {

char16_t WidenFileByte(uint8_t byte) {
  const char single = static_cast<char>(byte);
  char16_t wide = 0;
  platform::AnsiToWide(&single, 1, &wide, 1);
  return wide;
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
