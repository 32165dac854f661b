/*
 * Makes one exchange over a loopback socket and takes the server's closing of the connection as
 * its answer. `RequestsOf` runs that exchange before it copies the server's requests, since a copy
 * taken earlier could miss connections still being served. Sending and waiting share one deadline,
 * and the wait starts only once every byte has gone out.
 */
#include "tests/end_to_end/last_request.h"

#include <gtest/gtest.h>

#include <chrono>

#include "tests/support/loopback_sockets.h"

namespace pelmorand::test {
namespace {

// Only keeps a server that never answers from hanging the suite.
constexpr std::chrono::minutes kBound{1};
constexpr int kPollMs = 100;

bool SendAll(sockets::Socket socket, std::string_view bytes,
             std::chrono::steady_clock::time_point deadline) {
  // A send may take some of the bytes or none; the rest goes round again until the deadline. An
  // empty request counts as sent at once.
  while (!bytes.empty() && std::chrono::steady_clock::now() < deadline) {
    if (sockets::WaitUntilReady(socket, true, kPollMs) == sockets::Readiness::kFailed) {
      return false;
    }
    const long sent = sockets::Send(socket, bytes.data(), bytes.size());
    if (sent == sockets::kBroken) {
      return false;
    }
    if (sent > 0) {
      bytes.remove_prefix(static_cast<size_t>(sent));
    }
  }
  return bytes.empty();
}

bool ReadUntilClosed(sockets::Socket socket, std::chrono::steady_clock::time_point deadline) {
  char ignored[4096];
  while (std::chrono::steady_clock::now() < deadline) {
    if (sockets::WaitUntilReady(socket, false, kPollMs) == sockets::Readiness::kFailed) {
      return false;
    }
    const long got = sockets::Receive(socket, ignored, sizeof ignored);
    // Zero is the server's orderly close, the only result that counts as an answer; bytes read
    // before it are thrown away.
    if (got == 0) {
      return true;
    }
    if (got == sockets::kBroken) {
      return false;
    }
  }
  return false;
}

}  // namespace

bool SendLastRequest(uint16_t port, std::string_view request) {
  const sockets::Socket socket = sockets::ConnectLoopback(port);
  if (socket == sockets::kNoSocket) {
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + kBound;
  const bool answered = SendAll(socket, request, deadline) && ReadUntilClosed(socket, deadline);
  sockets::Close(socket);
  return answered;
}

std::vector<ReceivedRequest> RequestsOf(const ScriptedHttpServer& server) {
  EXPECT_TRUE(SendLastRequest(server.Port(), kLastRequest));
  std::vector<ReceivedRequest> requests = server.Requests();
  // The test's own request came last, so it is the final entry.
  if (!requests.empty()) {
    requests.pop_back();
  }
  return requests;
}

}  // namespace pelmorand::test
