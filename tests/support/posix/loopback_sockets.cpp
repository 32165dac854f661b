#include "tests/support/loopback_sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace pelmorand::test::sockets {
namespace {

[[noreturn]] void Fail(const char* what) {
  std::perror(what);
  std::abort();
}

int Fd(Socket socket) {
  return static_cast<int>(socket);
}

}  // namespace

Socket BindLoopback(uint16_t* port) {
  const int bound = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (bound < 0) {
    Fail("socket");
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (bind(bound, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      getsockname(bound, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    Fail("bind to 127.0.0.1");
  }
  *port = ntohs(address.sin_port);
  return bound;
}

void Listen(Socket socket) {
  if (listen(Fd(socket), 16) != 0) {
    Fail("listen");
  }
}

Socket Accept(Socket listener) {
  const int client = accept4(Fd(listener), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  return client < 0 ? kNoSocket : client;
}

Socket ConnectLoopback(uint16_t port) {
  const int connected = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (connected < 0) {
    Fail("socket");
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (connect(connected, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(connected);
    return kNoSocket;
  }
  fcntl(connected, F_SETFL, fcntl(connected, F_GETFL) | O_NONBLOCK);
  return connected;
}

Readiness WaitUntilReady(Socket socket, bool forWriting, int timeoutMs) {
  pollfd watched{Fd(socket), static_cast<short>(forWriting ? POLLOUT : POLLIN), 0};
  const int ready = poll(&watched, 1, timeoutMs);
  if (ready < 0) {
    return errno == EINTR ? Readiness::kTimedOut : Readiness::kFailed;
  }
  return ready == 0 ? Readiness::kTimedOut : Readiness::kReady;
}

long Receive(Socket socket, char* buffer, size_t size) {
  const ssize_t got = recv(Fd(socket), buffer, size, 0);
  if (got < 0) {
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? kTryAgain : kBroken;
  }
  return static_cast<long>(got);
}

long Send(Socket socket, const char* bytes, size_t size) {
  // A client that went away must fail the send, not end the test program with SIGPIPE.
  const ssize_t sent = send(Fd(socket), bytes, size, MSG_NOSIGNAL);
  if (sent < 0) {
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? kTryAgain : kBroken;
  }
  return static_cast<long>(sent);
}

void ResetOnClose(Socket socket) {
  const linger abort{1, 0};
  setsockopt(Fd(socket), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
}

void Close(Socket socket) {
  close(Fd(socket));
}

}  // namespace pelmorand::test::sockets
