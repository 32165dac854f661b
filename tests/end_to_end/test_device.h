// A device of its own for one end-to-end test: a fresh folder holding a copy of the updater and
// its files, a fresh registry hive and a runtime folder for the single-instance lock. The
// registry is read and written with pelmorand-reg, as an installer or the main application
// would.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tests/end_to_end/updater_process.h"

namespace pelmorand::test {

inline constexpr char kProductKey[] = "HKLM\\Pelmorand";
inline constexpr char kOwnerKey[] = "HKCU\\ControlPanel\\Owner";

class TestDevice {
 public:
  TestDevice();
  ~TestDevice();
  TestDevice(const TestDevice&) = delete;
  TestDevice& operator=(const TestDevice&) = delete;

  // The folder the updater runs from, where its files lie.
  const std::filesystem::path& ProgramFolder() const { return programFolder_; }

  void WriteProgramFile(const std::string& name, std::string_view bytes) const;
  std::optional<std::string> ReadProgramFile(const std::string& name) const;
  // "adrs.cfg" naming the server at 127.0.0.1:`port` and `path`.
  void PointAtServer(uint16_t port, std::string_view path) const;

  void SetString(const char* key, const char* name, const std::string& text);
  void SetDword(const char* key, const char* name, uint32_t value);
  // What `pelmorand-reg get` prints, without its newline; nothing when the value is absent.
  std::optional<std::string> Get(const char* key, const char* name);

  std::unique_ptr<StartedProcess> StartUpdater();
  ProcessOutcome RunUpdater();

 private:
  ProcessOutcome RunRegistryTool(const std::vector<std::string>& arguments);
  std::vector<std::string> Environment() const;

  std::filesystem::path root_;
  std::filesystem::path programFolder_;
  int processes_ = 0;
};

}  // namespace pelmorand::test
