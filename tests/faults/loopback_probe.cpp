#include "tests/faults/loopback_probe.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace pelmorand::test {

bool SendProbe(uint16_t port, std::string_view request) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    return false;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  bool reached = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  while (reached && !request.empty()) {
    const ssize_t sent = send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) {
      continue;
    }
    reached = sent > 0;
    if (reached) {
      request.remove_prefix(static_cast<size_t>(sent));
    }
  }
  char ignored[4096];
  ssize_t got = 1;
  while (reached && got != 0) {
    got = recv(fd, ignored, sizeof ignored, 0);
    reached = got >= 0 || errno == EINTR;
  }
  close(fd);
  return reached;
}

}  // namespace pelmorand::test
