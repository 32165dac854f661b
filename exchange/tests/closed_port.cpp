#include "exchange/tests/closed_port.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pelmorand::test {

ClosedPort::ClosedPort() {
  socket_ = socket(AF_INET, SOCK_STREAM, 0);
  EXPECT_GE(socket_, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  EXPECT_EQ(bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  socklen_t length = sizeof(address);
  EXPECT_EQ(getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length), 0);
  port_ = ntohs(address.sin_port);
}

ClosedPort::~ClosedPort() {
  if (socket_ >= 0) {
    close(socket_);
  }
}

std::u16string ClosedPort::HostText() const {
  const std::string text = "127.0.0.1:" + std::to_string(port_);
  return std::u16string(text.begin(), text.end());
}

}  // namespace pelmorand::test
