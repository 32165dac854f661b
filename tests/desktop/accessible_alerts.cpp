#include "tests/desktop/accessible_alerts.h"

#include <chrono>

#include "tests/end_to_end/updater_process.h"

namespace pelmorand::test {
namespace {

std::vector<std::string> ZeroEndedFields(const std::string& output) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t end = output.find('\0'); end != std::string::npos; end = output.find('\0', start)) {
    fields.push_back(output.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}

ProcessOutcome RunProbe(pid_t process, const std::filesystem::path& scratch) {
  return StartedProcess(PELMORAND_DESKTOP_PYTHON,
                        {PELMORAND_ACCESSIBLE_ALERTS_PROBE, std::to_string(process)},
                        EnvironmentWith({}, {}), scratch / "accessible-alerts")
      .Wait(std::chrono::seconds(60));
}

}  // namespace

bool StartAccessibility(const std::filesystem::path& scratch) {
  // No process has number 0: the probe only walks the registry's desktop.
  return RunProbe(0, scratch).exitCode == 0;
}

std::vector<AccessibleAlert> AlertsOf(pid_t process, const std::filesystem::path& scratch) {
  const ProcessOutcome outcome = RunProbe(process, scratch);
  std::vector<AccessibleAlert> alerts;
  if (outcome.exitCode != 0) {
    return alerts;
  }
  const std::vector<std::string> fields = ZeroEndedFields(outcome.standardOutput);
  for (size_t index = 0; index + 1 < fields.size(); index += 2) {
    if (fields[index] == "alert") {
      alerts.push_back({fields[index + 1], {}, {}});
    } else if (alerts.empty()) {
      break;
    } else if (fields[index] == "label") {
      alerts.back().labels.push_back(fields[index + 1]);
    } else if (fields[index] == "button") {
      alerts.back().buttons.push_back(fields[index + 1]);
    }
  }
  return alerts;
}

}  // namespace pelmorand::test
