// Other instances for the single-instance tests: copies of the test program started in a role and
// talked to through their standard streams. Each platform starts, ends and waits for a process
// its own way (instance_process.cpp in its tests folder).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::tests {

// What Wait() answers for an instance ended by Kill(), and for one that did not end in time.
inline constexpr int kKilled = -2;
inline constexpr int kStillRunning = -1;

class OtherInstance {
 public:
  OtherInstance(std::string_view role, const std::string& name);
  ~OtherInstance();
  OtherInstance(const OtherInstance&) = delete;
  OtherInstance& operator=(const OtherInstance&) = delete;

  // The next line the instance reports; empty when it ended first.
  std::string ReadLine();
  // Ends a role that waits for its parent.
  void LetGo();
  void Kill();
  // The exit code, kKilled or kStillRunning.
  int Wait();

 private:
  struct Process;
  std::unique_ptr<Process> process_;
};

// The child's side of the streams.
void ReportToParent(const std::string& line);
void WaitForParent();

// This process's number, for names no test running at once in another process shares.
std::string ThisProcessNumber();

// Where the platform keeps the taken names, private to the test while it lives (on POSIX a
// registry hive of its own, beside which the locks lie, which the instances it starts inherit).
class PrivateInstanceNames {
 public:
  PrivateInstanceNames();
  ~PrivateInstanceNames();
  PrivateInstanceNames(const PrivateInstanceNames&) = delete;
  PrivateInstanceNames& operator=(const PrivateInstanceNames&) = delete;

  bool ready() const;

 private:
  struct Place;
  std::unique_ptr<Place> place_;
};

// The roles only one platform's tests use; nullopt for a role that is not one of them.
std::optional<int> PlayPlatformRole(std::string_view role, std::string_view name);

}  // namespace platform::tests
