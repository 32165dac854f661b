// A display for a test that no display server ever serves: a listener where a client looks for
// the display, which accepts each connection and then says nothing, or closes it at once. An X
// display's number is claimed as an X server claims it, by its lock file /tmp/.X<n>-lock, so
// that neither a server nor a test running beside this one takes it meanwhile.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

namespace pelmorand::test {

enum class DisplayPlace {
  kXUnixSocket,    // DISPLAY=:n, the socket /tmp/.X11-unix/X<n>
  kXTcpPort,       // DISPLAY=127.0.0.1:n, the port 6000 + n
  kWaylandSocket,  // WAYLAND_DISPLAY naming a socket in the folder given
};

enum class DisplayConduct { kSaysNothing, kClosesAtOnce };

class UnansweringDisplay {
 public:
  UnansweringDisplay(DisplayPlace place, DisplayConduct conduct,
                     const std::filesystem::path& folder);
  ~UnansweringDisplay();
  UnansweringDisplay(const UnansweringDisplay&) = delete;
  UnansweringDisplay& operator=(const UnansweringDisplay&) = delete;

  // The environment variable that names it, as "NAME=value".
  const std::string& Variable() const { return variable_; }
  // Connections accepted so far.
  int Connections() const { return connections_.load(); }

 private:
  // Claims the first free display number and listens where a client looks for it.
  void ListenAsXDisplay(DisplayPlace place);
  void Serve(DisplayConduct conduct);

  std::filesystem::path lockFile_;
  std::filesystem::path socketFile_;
  std::string variable_;
  int listener_ = -1;
  int stop_[2] = {-1, -1};
  std::atomic<int> connections_{0};
  std::thread serving_;
};

}  // namespace pelmorand::test
