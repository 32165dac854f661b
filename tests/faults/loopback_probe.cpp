/*
 * Plays a raw request to a loopback server and reads the reply to its end, reporting whether the
 * exchange completed, whatever the reply said.
 */
#include "tests/faults/loopback_probe.h"

#include "tests/support/loopback_sockets.h"

namespace pelmorand::test {
namespace {

// Far beyond what a loopback server takes to answer; only a hung server meets it.
constexpr int kWaitMs = 60000;

// The bound holds for each wait anew, not for the whole exchange.
bool WaitUntilReady(sockets::Socket socket, bool forWriting) {
  return sockets::WaitUntilReady(socket, forWriting, kWaitMs) == sockets::Readiness::kReady;
}

}  // namespace

bool SendProbe(uint16_t port, std::string_view request) {
  const sockets::Socket socket = sockets::ConnectLoopback(port);
  if (socket == sockets::kNoSocket) {
    return false;
  }
  bool reached = true;
  // A send may take only part: of 10 bytes with 4 sent, the last 6 go next.
  while (reached && !request.empty()) {
    const long sent = sockets::Send(socket, request.data(), request.size());
    if (sent == sockets::kTryAgain) {
      reached = WaitUntilReady(socket, true);
    } else {
      reached = sent > 0;
      if (reached) {
        request.remove_prefix(static_cast<size_t>(sent));
      }
    }
  }
  char ignored[4096];
  // Zero, the end of the stream, counts as success; `got` starts at 1 only to enter the loop.
  for (long got = 1; reached && got != 0;) {
    got = sockets::Receive(socket, ignored, sizeof ignored);
    reached = got == sockets::kTryAgain ? WaitUntilReady(socket, false) : got >= 0;
  }
  sockets::Close(socket);
  return reached;
}

}  // namespace pelmorand::test
