/*
 * Builds the host text from ASCII characters alone, so widening each char keeps it exact.
 */
#include "tests/support/loopback_sockets.h"

namespace pelmorand::test::sockets {

std::u16string LoopbackHostText(uint16_t port) {
  const std::string text = "127.0.0.1:" + std::to_string(port);
  return std::u16string(text.begin(), text.end());
}

}  // namespace pelmorand::test::sockets
