/*
 * Drives the updater and the registry tool as child processes and turns what they leave behind
 * into values a test can compare. Registry access goes through RunRegistryTool: writes throw when
 * the tool exits with a nonzero code, while reads turn that into an absent value or an empty list.
 * Several settings at once are rendered as regedit text, saved under the device's root and
 * imported in one run. One counter numbers the output stems of these runs and the settings files,
 * so none overwrites another's.
 */
#include "tests/end_to_end/test_device.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "tests/support/file_bytes.h"

namespace pelmorand::test {
namespace {

// "HKLM\Pelmorand" as a regedit file names it, "HKEY_LOCAL_MACHINE\Pelmorand".
std::string RegeditKeyName(std::string_view key) {
  // The backslash belongs to the prefix, so only a whole root name matches:
  // "HKCU\ControlPanel\Owner" becomes "HKEY_CURRENT_USER\ControlPanel\Owner", and a key with
  // neither prefix passes through unchanged.
  constexpr std::pair<std::string_view, std::string_view> kRoots[] = {
      {"HKLM\\", "HKEY_LOCAL_MACHINE\\"}, {"HKCU\\", "HKEY_CURRENT_USER\\"}};
  for (const auto& [shortName, name] : kRoots) {
    if (key.starts_with(shortName)) {
      return std::string(name) + std::string(key.substr(shortName.size()));
    }
  }
  return std::string(key);
}

// Quotes the text and puts a backslash before each quote and backslash, so C:\a becomes "C:\\a".
// Line breaks are not escaped, hence the one-line limit on a Setting's string.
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

std::string RegeditData(const std::variant<std::string, uint32_t>& value) {
  if (const uint32_t* number = std::get_if<uint32_t>(&value)) {
    // Eight hex digits hold any 32-bit number, and the ninth place is for the terminating zero: 26
    // gives "dword:0000001a".
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(*number));
    return std::string("dword:") + digits;
  }
  return RegeditString(std::get<std::string>(value));
}

bool SameName(std::string_view a, std::string_view b) {
  // The four-iterator form also compares lengths, so a name never matches a mere prefix of
  // another.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // tolower is undefined for negative values, which a plain char above 127 may have, hence the
    // casts.
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

KeyValues::KeyValues(std::string_view listed) {
  while (!listed.empty()) {
    const size_t end = listed.find('\n');
    std::string_view line = listed.substr(0, end);
    // The last line may lack its newline; the rest is then consumed whole and the loop ends.
    listed.remove_prefix(end == std::string_view::npos ? listed.size() : end + 1);
    // The Windows tool ends its lines as a Windows program does.
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    const size_t nameEnd = line.find('\t');
    if (nameEnd == std::string_view::npos) {
      continue;
    }
    const size_t typeEnd = line.find('\t', nameEnd + 1);
    // A line needs two tabs to count. The text is all that follows the second one, so tabs inside
    // a value survive.
    if (typeEnd != std::string_view::npos) {
      // Copies out of the view, since the tool's output may be gone once the constructor returns.
      values_.emplace_back(line.substr(0, nameEnd), line.substr(typeEnd + 1));
    }
  }
}

std::optional<std::string> KeyValues::Get(std::string_view name) const {
  for (const auto& [valueName, text] : values_) {
    if (SameName(valueName, name)) {
      return text;
    }
  }
  return std::nullopt;
}

void TestDevice::WriteProgramFile(const std::string& name, std::string_view bytes) const {
  // Binary mode keeps Windows from turning "\n" into "\r\n", so the file holds exactly the given
  // bytes.
  std::ofstream file(programFolder_ / name, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::optional<std::string> TestDevice::ReadProgramFile(const std::string& name) const {
  // On POSIX a stream can open a directory for reading, so opening alone does not prove that a
  // file is there.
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

void TestDevice::Set(const std::vector<Setting>& settings) {
  std::string file = "Windows Registry Editor Version 5.00\n";
  for (const Setting& setting : settings) {
    // Each setting gets a section of its own, even when several share a key.
    file += "\n[" + RegeditKeyName(setting.key) + "]\n" + RegeditString(setting.name) + "=" +
            RegeditData(setting.value) + "\n";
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
    // The newline goes first, then the carriage return before it. At most one of each is removed,
    // so "a\n\n" keeps one newline.
    if (!outcome.standardOutput.empty() && outcome.standardOutput.back() == ending) {
      outcome.standardOutput.pop_back();
    }
  }
  return outcome.standardOutput;
}

KeyValues TestDevice::Values(const char* key) {
  const ProcessOutcome outcome = RunRegistryTool({"list", key});
  return KeyValues(outcome.exitCode == 0 ? outcome.standardOutput : std::string());
}

std::unique_ptr<StartedProcess> TestDevice::StartUpdater(MessageBoxes boxes) {
  return std::make_unique<StartedProcess>(UpdaterCopy(), std::vector<std::string>{}, Environment(),
                                          NextOutputStem("updater"), boxes);
}

std::unique_ptr<StartedProcess> TestDevice::StartUpdaterWith(
    const std::vector<std::string>& removed, const std::vector<std::string>& added) {
  std::vector<std::string> environment;
  for (const std::string& variable : Environment()) {
    // Compares whole names, so removing "HOME" leaves a variable such as "HOMEPATH" in place.
    const std::string name = variable.substr(0, variable.find('='));
    if (std::find(removed.begin(), removed.end(), name) == removed.end()) {
      environment.push_back(variable);
    }
  }
  // Additions do not replace what is already there: to change a variable, name it in `removed` as
  // well.
  environment.insert(environment.end(), added.begin(), added.end());
  return std::make_unique<StartedProcess>(UpdaterCopy(), std::vector<std::string>{}, environment,
                                          NextOutputStem("updater"), MessageBoxes::kWatched);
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
  // The count runs across all names, as in "settings-1", "reg-2", "updater-3".
  return root_.path() / (program + "-" + std::to_string(++processes_));
}

}  // namespace pelmorand::test
