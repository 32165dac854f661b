// A device of its own for one end-to-end test: a fresh folder holding a copy of the updater and
// its files, and a registry that holds nothing of the program's when the test starts. The
// registry is read and written with pelmorand-reg, as an installer or the main application
// would.
//   POSIX: a hive of the device's own, beside which the single-instance lock lies, and a
//   runtime folder of its own, so that devices may run side by side.
//   Win32: the system's registry and the system's one instance name, so that tests using a
//   device must not run at the same time in one Wine prefix (the CTest resource lock
//   "program_registry").
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "tests/end_to_end/updater_process.h"
#include "tests/support/scratch_folder.h"

namespace pelmorand::test {

inline constexpr char kProductKey[] = "HKLM\\Pelmorand";
inline constexpr char kOwnerKey[] = "HKCU\\ControlPanel\\Owner";
// The data file an earlier run left, for the tests that look whether a run replaces it.
inline constexpr char kOldData[] = "old data";

// The values of one key as they were when read, each as `pelmorand-reg get` prints it.
class KeyValues {
 public:
  // `listed`: the lines of `pelmorand-reg list`, NAME TAB TYPE TAB TEXT each.
  explicit KeyValues(std::string_view listed);
  // Names are told apart as the registry tells them apart: without regard to case.
  std::optional<std::string> Get(std::string_view name) const;

 private:
  std::vector<std::pair<std::string, std::string>> values_;
};

class TestDevice {
 public:
  TestDevice();
  ~TestDevice();
  TestDevice(const TestDevice&) = delete;
  TestDevice& operator=(const TestDevice&) = delete;

  // The folder the updater runs from, where its files lie.
  const std::filesystem::path& ProgramFolder() const { return programFolder_; }
  // A place for other files of the test, beside the program folder and removed with it.
  const std::filesystem::path& Root() const { return root_.path(); }

  void WriteProgramFile(const std::string& name, std::string_view bytes) const;
  std::optional<std::string> ReadProgramFile(const std::string& name) const;
  // "adrs.cfg" naming the server at 127.0.0.1:`port` and `path`.
  void PointAtServer(uint16_t port, std::string_view path) const;

  void SetString(const char* key, const char* name, const std::string& text);
  // A value for `Set`: a string of one line, or a 32-bit number.
  struct Setting {
    Setting(const char* valueKey, const char* valueName, std::string text)
        : key(valueKey), name(valueName), value(std::move(text)) {}
    Setting(const char* valueKey, const char* valueName, uint32_t number)
        : key(valueKey), name(valueName), value(number) {}
    const char* key;
    const char* name;
    std::variant<std::string, uint32_t> value;
  };
  // Several values in one run of the tool, which imports them from a regedit file as an
  // installer would: each run is a process start, and under qemu or Wine that costs more than
  // the rest of a short test.
  void Set(const std::vector<Setting>& settings);
  void SetDword(const char* key, const char* name, uint32_t value);
  void Delete(const char* key, const char* name);
  // What `pelmorand-reg get` prints, without its newline; nothing when the value is absent.
  std::optional<std::string> Get(const char* key, const char* name);
  // The values of `key` in one run of the tool (`pelmorand-reg list`); none when the key is
  // absent.
  KeyValues Values(const char* key);

  std::unique_ptr<StartedProcess> StartUpdater(MessageBoxes boxes = MessageBoxes::kWatched);
  ProcessOutcome RunUpdater();
  // As StartUpdater, with the variables `removed` left out of its environment and `added`
  // ("NAME=value") put in: a run started from another session, say.
  std::unique_ptr<StartedProcess> StartUpdaterWith(const std::vector<std::string>& removed,
                                                   const std::vector<std::string>& added);
  // The updater as a user whom a file's mode or read-only attribute binds. POSIX: a run as root
  // is started without the capabilities that override file modes (setpriv), so that it may
  // write only what the files' owner may; Win32: the read-only attribute binds every user.
  std::unique_ptr<StartedProcess> StartUpdaterBoundByFileModes();

  // Makes the single-instance lock unavailable to the device's updaters, so that each one goes
  // on as a first instance and runs may overlap. POSIX: others may write into the hive's folder;
  // Win32: the instance name is taken by an object that is no mutex.
  void BreakInstanceLock();

 private:
  // What the platform keeps for the device's registry and instance.
  struct Place;

  ProcessOutcome RunRegistryTool(const std::vector<std::string>& arguments);
  void RunRegistryToolToSuccess(const std::vector<std::string>& arguments);
  std::filesystem::path NextOutputStem(const std::string& program);
  std::filesystem::path UpdaterCopy() const;
  std::vector<std::string> Environment() const;

  ScratchFolder root_;
  std::filesystem::path programFolder_;
  std::unique_ptr<Place> place_;
  int processes_ = 0;
};

// Where the platforms rightly answer differently, a test's row gives each one's answer.
enum class Platform { kPosix, kWin32 };
Platform ThisPlatform();

// The screen and work area a device reports, as a request body carries them:
// "&scrsize=WxH&wasize=WxH".
std::string ScreenFields();

// pelmorand-reg of the build.
std::filesystem::path RegistryToolProgram();

// A symbolic link at `link` that leads to `target`, as the file system has it: under Wine a
// link of the Unix file system, which Wine shows as the file it leads to.
void PlantSymbolicLink(const std::filesystem::path& target, const std::filesystem::path& link);

}  // namespace pelmorand::test
