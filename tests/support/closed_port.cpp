/*
 * Binds on construction and closes on destruction; port_ is declared before socket_, so its zero
 * initialiser cannot overwrite the bound port.
 */
#include "tests/support/closed_port.h"

namespace pelmorand::test {

ClosedPort::ClosedPort() : socket_(sockets::BindLoopback(&port_)) {}

ClosedPort::~ClosedPort() {
  sockets::Close(socket_);
}

std::u16string ClosedPort::HostText() const {
  return sockets::LoopbackHostText(port_);
}

}  // namespace pelmorand::test
