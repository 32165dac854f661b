#include "tests/faults/silent_ports.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace pelmorand::test {
namespace {

// A test without its port has nothing to test; stop loudly.
[[noreturn]] void Fail(const char* what) {
  std::perror(what);
  std::abort();
}

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  return address;
}

// A socket bound to 127.0.0.1 at a port the system chooses, and that port.
int BoundSocket(uint16_t* port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    Fail("bind on 127.0.0.1");
  }
  *port = ntohs(address.sin_port);
  return fd;
}

// Starts a connection to `port`; the socket once the handshake has completed, -1 when it did
// not complete within a while, which on loopback only happens when the listener drops it.
int ConnectedSocket(uint16_t port) {
  constexpr int kHandshakeWaitMs = 500;
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    Fail("socket");
  }
  const sockaddr_in address = Loopback(port);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    return fd;
  }
  if (errno != EINPROGRESS) {
    Fail("connect to 127.0.0.1");
  }
  pollfd writable{fd, POLLOUT, 0};
  int ready = 0;
  do {
    ready = poll(&writable, 1, kHandshakeWaitMs);
  } while (ready < 0 && errno == EINTR);
  if (ready == 0) {
    close(fd);
    return -1;
  }
  int error = 0;
  socklen_t size = sizeof error;
  if (ready < 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
    Fail("connect to 127.0.0.1");
  }
  return fd;
}

}  // namespace

RefusingPort::RefusingPort() {
  socket_ = BoundSocket(&port_);
}

RefusingPort::~RefusingPort() {
  close(socket_);
}

FullBacklogPort::FullBacklogPort() {
  listener_ = BoundSocket(&port_);
  if (listen(listener_, 0) != 0) {
    Fail("listen");
  }
  // The kernel admits a few connections beyond the backlog asked for; take them all.
  constexpr int kMostFillers = 16;
  while (true) {
    const int filler = ConnectedSocket(port_);
    if (filler < 0) {
      return;
    }
    fillers_.push_back(filler);
    if (fillers_.size() == kMostFillers) {
      Fail("the accept queue of a listener with backlog 0 never filled");
    }
  }
}

FullBacklogPort::~FullBacklogPort() {
  for (const int filler : fillers_) {
    close(filler);
  }
  close(listener_);
}

}  // namespace pelmorand::test
