#include "tests/support/posix/unanswering_display.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace pelmorand::test {
namespace {

// Far above the numbers a desktop or the test suite's Xvfb servers take, which count up from 0.
constexpr int kFirstDisplay = 600;
constexpr int kLastDisplay = 699;
constexpr char kXSocketFolder[] = "/tmp/.X11-unix";

// A test without its display has nothing to test; stop loudly.
[[noreturn]] void Fail(const char* what) {
  std::perror(what);
  std::abort();
}

std::filesystem::path LockFileOf(int display) {
  return "/tmp/.X" + std::to_string(display) + "-lock";
}

// The lock file holds its owner's process number, as X servers write it; an X server finding it
// takes the number for used while this process lives.
bool ClaimDisplay(int display) {
  const int lock = open(LockFileOf(display).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
  if (lock < 0) {
    return false;
  }
  char owner[16];
  const int length = std::snprintf(owner, sizeof owner, "%10d\n", static_cast<int>(getpid()));
  const bool written = write(lock, owner, static_cast<size_t>(length)) == length;
  close(lock);
  if (!written) {
    Fail("write the display's lock file");
  }
  return true;
}

int ListeningUnixSocket(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.string().size() >= sizeof address.sun_path) {
    Fail("a socket path this long");
  }
  std::strcpy(address.sun_path, path.c_str());
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 16) != 0) {
    Fail("listen on a Unix socket");
  }
  return listener;
}

// -1 when the port is taken.
int ListeningTcpPort(uint16_t port) {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  const int reuse = 1;
  if (listener < 0 || setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0) {
    Fail("socket");
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(listener);
    return -1;
  }
  if (listen(listener, 16) != 0) {
    Fail("listen on 127.0.0.1");
  }
  return listener;
}

}  // namespace

UnansweringDisplay::UnansweringDisplay(DisplayPlace place, DisplayConduct conduct,
                                       const std::filesystem::path& folder) {
  if (place == DisplayPlace::kWaylandSocket) {
    socketFile_ = folder / "wayland-unanswering";
    listener_ = ListeningUnixSocket(socketFile_);
    variable_ = "WAYLAND_DISPLAY=" + socketFile_.string();
  } else {
    ListenAsXDisplay(place);
  }
  if (pipe2(stop_, O_CLOEXEC) != 0) {
    Fail("pipe");
  }
  serving_ = std::thread([this, conduct] { Serve(conduct); });
}

void UnansweringDisplay::ListenAsXDisplay(DisplayPlace place) {
  for (int display = kFirstDisplay; listener_ < 0 && display <= kLastDisplay; ++display) {
    if (!ClaimDisplay(display)) {
      continue;
    }
    lockFile_ = LockFileOf(display);
    if (place == DisplayPlace::kXTcpPort) {
      listener_ = ListeningTcpPort(static_cast<uint16_t>(6000 + display));
      variable_ = "DISPLAY=127.0.0.1:" + std::to_string(display);
    } else {
      // Whoever makes the folder first makes it everyone's, as an X server would.
      if (mkdir(kXSocketFolder, 01777) == 0) {
        chmod(kXSocketFolder, 01777);
      }
      // A socket left behind under a number nobody holds is nobody's.
      socketFile_ = std::filesystem::path(kXSocketFolder) / ("X" + std::to_string(display));
      unlink(socketFile_.c_str());
      listener_ = ListeningUnixSocket(socketFile_);
      variable_ = "DISPLAY=:" + std::to_string(display);
    }
    if (listener_ < 0) {
      unlink(lockFile_.c_str());
      lockFile_.clear();
    }
  }
  if (listener_ < 0) {
    Fail("claim a display number");
  }
}

UnansweringDisplay::~UnansweringDisplay() {
  close(stop_[1]);
  serving_.join();
  close(stop_[0]);
  close(listener_);
  if (!socketFile_.empty()) {
    unlink(socketFile_.c_str());
  }
  if (!lockFile_.empty()) {
    unlink(lockFile_.c_str());
  }
}

void UnansweringDisplay::Serve(DisplayConduct conduct) {
  std::vector<int> held;
  for (;;) {
    pollfd ready[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (poll(ready, 2, -1) < 0 && errno != EINTR) {
      Fail("poll");
    }
    if (ready[1].revents != 0) {
      break;
    }
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      continue;
    }
    ++connections_;
    if (conduct == DisplayConduct::kClosesAtOnce) {
      close(connection);
    } else {
      held.push_back(connection);
    }
  }
  for (const int connection : held) {
    close(connection);
  }
}

}  // namespace pelmorand::test
