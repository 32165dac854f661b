#include "tests/end_to_end/test_device.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace pelmorand::test {
namespace {

// A smartphone's screen with a bar of 26 pixels above the work area and one of 26 below it.
constexpr char kScreen[] = "240x320";
constexpr char kWorkArea[] = "0,26,240,294";

std::filesystem::path MakeUniqueFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pelmorand-e2e.XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a test folder");
  }
  return pattern;
}

// The updater finds its files beside the path /proc/self/exe names, which resolves symbolic
// links: a hard link keeps the test folder's path, a copy serves across file systems.
void PlaceUpdater(const std::filesystem::path& target) {
  std::error_code linkError;
  std::filesystem::create_hard_link(PELMORAND_UPDATER_PATH, target, linkError);
  if (linkError) {
    std::filesystem::copy_file(PELMORAND_UPDATER_PATH, target);
  }
}

}  // namespace

TestDevice::TestDevice() : root_(MakeUniqueFolder()), programFolder_(root_ / "device") {
  std::filesystem::create_directory(programFolder_);
  std::filesystem::create_directory(root_ / "run");
  std::filesystem::permissions(root_ / "run", std::filesystem::perms::owner_all);
  PlaceUpdater(programFolder_ / "pelmorand-updater");
}

TestDevice::~TestDevice() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void TestDevice::WriteProgramFile(const std::string& name, std::string_view bytes) const {
  std::ofstream file(programFolder_ / name, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::optional<std::string> TestDevice::ReadProgramFile(const std::string& name) const {
  std::ifstream file(programFolder_ / name, std::ios::binary);
  if (!file || std::filesystem::is_directory(programFolder_ / name)) {
    return std::nullopt;
  }
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void TestDevice::PointAtServer(uint16_t port, std::string_view path) const {
  WriteProgramFile("adrs.cfg", "127.0.0.1:" + std::to_string(port) + "*" + std::string(path) + "*");
}

void TestDevice::SetString(const char* key, const char* name, const std::string& text) {
  if (RunRegistryTool({"set", key, name, "sz", text}).exitCode != 0) {
    throw std::runtime_error("pelmorand-reg set failed");
  }
}

void TestDevice::SetDword(const char* key, const char* name, uint32_t value) {
  if (RunRegistryTool({"set", key, name, "dword", std::to_string(value)}).exitCode != 0) {
    throw std::runtime_error("pelmorand-reg set failed");
  }
}

std::optional<std::string> TestDevice::Get(const char* key, const char* name) {
  ProcessOutcome outcome = RunRegistryTool({"get", key, name});
  if (outcome.exitCode != 0) {
    return std::nullopt;
  }
  if (!outcome.standardOutput.empty() && outcome.standardOutput.back() == '\n') {
    outcome.standardOutput.pop_back();
  }
  return outcome.standardOutput;
}

std::unique_ptr<StartedProcess> TestDevice::StartUpdater() {
  return std::make_unique<StartedProcess>(programFolder_ / "pelmorand-updater",
                                          std::vector<std::string>{}, Environment(),
                                          root_ / ("updater-" + std::to_string(++processes_)));
}

ProcessOutcome TestDevice::RunUpdater() {
  return StartUpdater()->Wait();
}

ProcessOutcome TestDevice::RunRegistryTool(const std::vector<std::string>& arguments) {
  return StartedProcess(PELMORAND_REG_PATH, arguments, Environment(),
                        root_ / ("reg-" + std::to_string(++processes_)))
      .Wait();
}

std::vector<std::string> TestDevice::Environment() const {
  return EnvironmentWith(
      {"DISPLAY", "WAYLAND_DISPLAY", "PELMORAND_REGISTRY", "XDG_RUNTIME_DIR", "PELMORAND_SCREEN",
       "PELMORAND_WORK_AREA"},
      {"PELMORAND_REGISTRY=" + (root_ / "registry.db").string(),
       "XDG_RUNTIME_DIR=" + (root_ / "run").string(), std::string("PELMORAND_SCREEN=") + kScreen,
       std::string("PELMORAND_WORK_AREA=") + kWorkArea});
}

}  // namespace pelmorand::test
