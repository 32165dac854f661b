#include "exchange/code_page_text.h"

#include "platform/code_page.h"

namespace pelmorand {

std::vector<char> ToCodePageBytes(const StringValue& text) {
  if (text.Length() == 0) {
    return {};
  }
  const char16_t* characters = text.View().data();
  const uint32_t needed = platform::WideToAnsi(characters, text.Length(), nullptr, 0);
  std::vector<char> bytes(needed);
  const uint32_t produced =
      needed == 0 ? 0 : platform::WideToAnsi(characters, text.Length(), bytes.data(), needed);
  bytes.resize(produced);
  return bytes;
}

}  // namespace pelmorand
