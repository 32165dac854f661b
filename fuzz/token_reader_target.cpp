// The token reader over the bytes of a program file, read token after token to the end as the
// request builders read the server address file and the city list, each token checked against
// the file's format: the bytes up to the delimiter, a delimiter skipped only as the first byte
// of a call, at most 1499 characters, ending at a zero byte.
//
// Input: one byte choosing the delimiter ("*", "#", or the byte after it), then the file.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "platform/code_page.h"
#include "state/token_reader.h"

namespace {

using pelmorand::fuzz::Check;

char16_t Widened(char byte) {
  char16_t wide = 0;
  platform::AnsiToWide(&byte, 1, &wide, 1);
  return wide;
}

// What the next call must give, and where it leaves the file: the delimiter that ends the token
// is consumed, and one as the very first byte is skipped.
std::u16string ExpectedToken(std::string_view file, size_t& position, char delimiter) {
  std::u16string token;
  if (position < file.size() && file[position] == delimiter) {
    ++position;
  }
  bool ended = false;
  while (position < file.size()) {
    const char byte = file[position++];
    if (byte == delimiter) {
      break;
    }
    ended = ended || byte == '\0';
    if (!ended && token.size() < pelmorand::kLongestToken) {
      token += Widened(byte);
    }
  }
  return token;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pelmorand::fuzz::FuzzInput input(data, size);
  const uint8_t choice = input.TakeByte();
  const char delimiter =
      choice % 3 == 0 ? '*' : (choice % 3 == 1 ? '#' : static_cast<char>(input.TakeByte()));
  const std::string_view file = input.TakeRest();

  size_t position = 0;
  const auto nextByte = [&](uint8_t& byte) {
    if (position == file.size()) {
      return false;
    }
    byte = static_cast<uint8_t>(file[position++]);
    return true;
  };
  size_t expectedPosition = 0;
  // One call more than there are bytes: every call consumes at least one byte until the end,
  // and a call at the end gives the empty token.
  for (size_t call = 0; call <= file.size(); ++call) {
    const std::u16string expected = ExpectedToken(file, expectedPosition, delimiter);
    const pelmorand::StringValue token = pelmorand::ReadTokenFrom(nextByte, Widened(delimiter));
    Check(token.View() == expected, "the token is the bytes up to its delimiter");
    Check(position == expectedPosition, "the file is left just after the token's delimiter");
    Check(token.Length() <= pelmorand::kLongestToken, "a token holds at most 1499 characters");
    if (position == file.size() && token.Length() == 0) {
      break;
    }
  }
  Check(position == file.size(), "reading token after token reaches the end of the file");
  const pelmorand::StringValue atEnd = pelmorand::ReadTokenFrom(nextByte, Widened(delimiter));
  Check(atEnd.Length() == 0, "a call at the end of the file gives the empty token");
  return 0;
}
