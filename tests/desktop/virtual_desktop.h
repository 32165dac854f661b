// A desktop of its own for one test: an Xvfb server on a display number it picks itself and a
// private D-Bus session bus, through which the accessibility bus is started on demand. The bus
// address is put in this process's environment, so that every program the test starts (the
// updater, the accessibility probe) finds that bus rather than any other.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace pelmorand::test {

class VirtualDesktop {
 public:
  // The session's services keep their sockets in `runtimeFolder`, so that sessions side by side
  // never meet.
  explicit VirtualDesktop(const std::filesystem::path& runtimeFolder);
  ~VirtualDesktop();
  VirtualDesktop(const VirtualDesktop&) = delete;
  VirtualDesktop& operator=(const VirtualDesktop&) = delete;

  // Empty when the server or the bus did not start.
  const std::string& DisplayName() const { return displayName_; }
  bool Started() const { return !displayName_.empty() && !busAddress_.empty(); }

  // A stopped server still has its connections accepted, by the system, and answers none of
  // them until it goes on: a display that is slow to answer.
  void StopServer() const;
  void ContinueServer() const;

 private:
  pid_t server_ = -1;
  pid_t bus_ = -1;
  std::string displayName_;
  std::string busAddress_;
};

}  // namespace pelmorand::test
