#include "tests/end_to_end/test_device.h"

#include <fstream>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "tests/support/file_bytes.h"

namespace pelmorand::test {
namespace {

// "HKLM\Pelmorand" as a regedit file names it, "HKEY_LOCAL_MACHINE\Pelmorand".
std::string RegeditKeyName(std::string_view key) {
  constexpr std::pair<std::string_view, std::string_view> kRoots[] = {
      {"HKLM\\", "HKEY_LOCAL_MACHINE\\"}, {"HKCU\\", "HKEY_CURRENT_USER\\"}};
  for (const auto& [shortName, name] : kRoots) {
    if (key.starts_with(shortName)) {
      return std::string(name) + std::string(key.substr(shortName.size()));
    }
  }
  return std::string(key);
}

std::string RegeditString(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
    }
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace

void TestDevice::WriteProgramFile(const std::string& name, std::string_view bytes) const {
  std::ofstream file(programFolder_ / name, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::optional<std::string> TestDevice::ReadProgramFile(const std::string& name) const {
  if (!std::ifstream(programFolder_ / name) ||
      std::filesystem::is_directory(programFolder_ / name)) {
    return std::nullopt;
  }
  return ReadBytes(programFolder_ / name);
}

void TestDevice::PointAtServer(uint16_t port, std::string_view path) const {
  WriteProgramFile("adrs.cfg", "127.0.0.1:" + std::to_string(port) + "*" + std::string(path) + "*");
}

void TestDevice::SetString(const char* key, const char* name, const std::string& text) {
  RunRegistryToolToSuccess({"set", key, name, "sz", text});
}

void TestDevice::SetStrings(const std::vector<StringSetting>& settings) {
  std::string file = "Windows Registry Editor Version 5.00\n";
  for (const StringSetting& setting : settings) {
    file += "\n[" + RegeditKeyName(setting.key) + "]\n" + RegeditString(setting.name) + "=" +
            RegeditString(setting.text) + "\n";
  }
  const std::filesystem::path path = NextOutputStem("settings").string() + ".reg";
  WriteBytes(path, file);
  RunRegistryToolToSuccess({"import", path.string()});
}

void TestDevice::SetDword(const char* key, const char* name, uint32_t value) {
  RunRegistryToolToSuccess({"set", key, name, "dword", std::to_string(value)});
}

void TestDevice::Delete(const char* key, const char* name) {
  RunRegistryToolToSuccess({"delete", key, name});
}

std::optional<std::string> TestDevice::Get(const char* key, const char* name) {
  ProcessOutcome outcome = RunRegistryTool({"get", key, name});
  if (outcome.exitCode != 0) {
    return std::nullopt;
  }
  // The Windows tool ends its lines as a Windows program does.
  for (const char ending : {'\n', '\r'}) {
    if (!outcome.standardOutput.empty() && outcome.standardOutput.back() == ending) {
      outcome.standardOutput.pop_back();
    }
  }
  return outcome.standardOutput;
}

std::unique_ptr<StartedProcess> TestDevice::StartUpdater(MessageBoxes boxes) {
  return std::make_unique<StartedProcess>(UpdaterCopy(), std::vector<std::string>{}, Environment(),
                                          NextOutputStem("updater"), boxes);
}

ProcessOutcome TestDevice::RunUpdater() {
  return StartUpdater()->Wait();
}

ProcessOutcome TestDevice::RunRegistryTool(const std::vector<std::string>& arguments) {
  return StartedProcess(RegistryToolProgram(), arguments, Environment(), NextOutputStem("reg"))
      .Wait();
}

void TestDevice::RunRegistryToolToSuccess(const std::vector<std::string>& arguments) {
  const ProcessOutcome outcome = RunRegistryTool(arguments);
  if (outcome.exitCode != 0) {
    // A failure that shows only now and then is explained by what the tool itself said.
    throw std::runtime_error("pelmorand-reg " + arguments.front() + " ended with exit code " +
                             std::to_string(outcome.exitCode) + ", output \"" +
                             outcome.standardOutput + "\", errors \"" + outcome.standardError +
                             "\"");
  }
}

std::filesystem::path TestDevice::NextOutputStem(const std::string& program) {
  return root_.path() / (program + "-" + std::to_string(++processes_));
}

}  // namespace pelmorand::test
