#include "tests/support/loopback_sockets.h"

#include <winsock2.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace pelmorand::test::sockets {
namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s failed: %d\n", what, WSAGetLastError());
  std::abort();
}

void StartWinsock() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  if (!started) {
    Fail("WSAStartup");
  }
}

SOCKET Handle(Socket socket) {
  return static_cast<SOCKET>(socket);
}

void MakeNonBlocking(SOCKET socket) {
  u_long nonBlocking = 1;
  if (ioctlsocket(socket, FIONBIO, &nonBlocking) != 0) {
    Fail("ioctlsocket");
  }
}

long Outcome(int moved) {
  if (moved >= 0) {
    return moved;
  }
  return WSAGetLastError() == WSAEWOULDBLOCK ? kTryAgain : kBroken;
}

// Winsock moves at most INT_MAX bytes in one call.
int Piece(size_t size) {
  return static_cast<int>(std::min<size_t>(size, INT_MAX));
}

}  // namespace

Socket BindLoopback(uint16_t* port) {
  StartWinsock();
  const SOCKET bound = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (bound == INVALID_SOCKET) {
    Fail("socket");
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int size = sizeof address;
  if (bind(bound, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      getsockname(bound, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    Fail("bind to 127.0.0.1");
  }
  MakeNonBlocking(bound);
  *port = ntohs(address.sin_port);
  return static_cast<Socket>(bound);
}

void Listen(Socket socket) {
  if (listen(Handle(socket), 16) != 0) {
    Fail("listen");
  }
}

Socket Accept(Socket listener) {
  const SOCKET client = accept(Handle(listener), nullptr, nullptr);
  if (client == INVALID_SOCKET) {
    return kNoSocket;
  }
  // Accepted sockets take the listener's mode on Windows, but not on every emulation of it.
  MakeNonBlocking(client);
  return static_cast<Socket>(client);
}

Socket ConnectLoopback(uint16_t port) {
  StartWinsock();
  const SOCKET connected = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (connected == INVALID_SOCKET) {
    Fail("socket");
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (connect(connected, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    closesocket(connected);
    return kNoSocket;
  }
  MakeNonBlocking(connected);
  return static_cast<Socket>(connected);
}

Readiness WaitUntilReady(Socket socket, bool forWriting, int timeoutMs) {
  fd_set watched;
  FD_ZERO(&watched);
  FD_SET(Handle(socket), &watched);
  timeval wait{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  const int ready = forWriting ? select(0, nullptr, &watched, nullptr, &wait)
                               : select(0, &watched, nullptr, nullptr, &wait);
  if (ready < 0) {
    return Readiness::kFailed;
  }
  return ready == 0 ? Readiness::kTimedOut : Readiness::kReady;
}

long Receive(Socket socket, char* buffer, size_t size) {
  return Outcome(recv(Handle(socket), buffer, Piece(size), 0));
}

long Send(Socket socket, const char* bytes, size_t size) {
  return Outcome(send(Handle(socket), bytes, Piece(size), 0));
}

void ResetOnClose(Socket socket) {
  const linger abort{1, 0};
  setsockopt(Handle(socket), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort),
             sizeof abort);
}

void Close(Socket socket) {
  closesocket(Handle(socket));
}

}  // namespace pelmorand::test::sockets
