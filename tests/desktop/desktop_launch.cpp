#include "tests/desktop/desktop_launch.h"

#include <chrono>
#include <fstream>

#include "tests/end_to_end/updater_process.h"

namespace pelmorand::test {
namespace {

constexpr char kLauncherName[] = "pelmorand-updater";
constexpr char kProgramName[] = "pelmorand-updater.program";

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char character : text) {
    quoted += character == '\'' ? std::string("'\\''") : std::string(1, character);
  }
  return quoted + "'";
}

std::string RunLine(Toolkit toolkit) {
  const std::string program = "\"$(dirname \"$0\")/" + std::string(kProgramName) + "\"";
  if (toolkit == Toolkit::kInstalled) {
    return "exec " + program + "\n";
  }
  return "library=$(/sbin/ldconfig -p | sed -n 's/^[[:space:]]*libgtk-3\\.so\\.0 (.*) => //p' | "
         "head -n 1)\n"
         "exec unshare --mount sh -c 'mount --bind /dev/null \"$1\" && exec \"$2\"' hide "
         "\"$library\" " +
         program + "\n";
}

}  // namespace

void LaunchOnDisplay(const TestDevice& device, const std::string& displayName, Toolkit toolkit) {
  LaunchWithDisplayVariable(device, "DISPLAY=" + displayName, toolkit);
}

void LaunchWithDisplayVariable(const TestDevice& device, const std::string& variable,
                               Toolkit toolkit) {
  const size_t equals = variable.find('=');
  const std::string name = variable.substr(0, equals);
  const std::filesystem::path launcher = device.ProgramFolder() / kLauncherName;
  if (!std::filesystem::exists(device.ProgramFolder() / kProgramName)) {
    std::filesystem::rename(launcher, device.ProgramFolder() / kProgramName);
  }
  {
    std::ofstream script(launcher, std::ios::trunc);
    script << "#!/bin/sh\n"
           << name << "=" << Quoted(variable.substr(equals + 1)) << "\nexport " << name << "\n"
           << RunLine(toolkit);
  }
  std::filesystem::permissions(launcher, std::filesystem::perms::owner_all |
                                             std::filesystem::perms::group_read |
                                             std::filesystem::perms::group_exec);
}

bool CanHideLibraries(const std::filesystem::path& scratch) {
  return StartedProcess("/usr/bin/unshare", {"--mount", "true"}, EnvironmentWith({}, {}),
                        scratch / "unshare")
             .Wait(std::chrono::seconds(20))
             .exitCode == 0;
}

}  // namespace pelmorand::test
