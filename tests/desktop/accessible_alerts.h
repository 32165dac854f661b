// The alerts a process shows, read over AT-SPI by a small probe (accessible_alerts.py) as a
// screen reader would read them.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace pelmorand::test {

struct AccessibleAlert {
  std::string name;  // the toolkit names an alert by its kind: "Warning", "Error"...
  std::vector<std::string> labels;
  std::vector<std::string> buttons;
};

// Has the session bus start the accessibility bus and its registry, as a desktop session does
// when the user logs in, and waits until the registry answers: a program that starts earlier
// may find no registry to announce itself to, and stays unseen.
bool StartAccessibility(const std::filesystem::path& scratch);

// Empty when the process shows none yet or the probe fails; `scratch` receives its output.
std::vector<AccessibleAlert> AlertsOf(pid_t process, const std::filesystem::path& scratch);

}  // namespace pelmorand::test
