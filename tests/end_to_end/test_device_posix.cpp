#include <unistd.h>

#include "tests/end_to_end/test_device.h"

namespace pelmorand::test {
namespace {

// A smartphone's screen with a bar of 26 pixels above the work area and one of 26 below it.
constexpr char kScreen[] = "240x320";
constexpr char kWorkArea[] = "0,26,240,294";

// Root may write any file whatever its mode; without these capabilities it is held to the modes
// as the files' owner, the only user a test may be.
constexpr char kWithoutModeOverride[] =
    "--bounding-set=-dac_override,-dac_read_search,-linux_immutable";

}  // namespace

struct TestDevice::Place {
  std::filesystem::path hive;
  std::filesystem::path runtimeFolder;
};

// The updater finds its files beside the path /proc/self/exe names, which resolves symbolic
// links: a hard link keeps the test folder's path, a copy serves across file systems.
TestDevice::TestDevice()
    : programFolder_(root_.path() / "device"),
      place_(std::make_unique<Place>(Place{root_.path() / "registry.db", root_.path() / "run"})) {
  // The hive's folder, where the single-instance lock lies too, is nobody else's to write into.
  std::filesystem::permissions(root_.path(), std::filesystem::perms::owner_all);
  std::filesystem::create_directory(programFolder_);
  std::filesystem::create_directory(place_->runtimeFolder);
  std::filesystem::permissions(place_->runtimeFolder, std::filesystem::perms::owner_all);
  std::error_code linkError;
  std::filesystem::create_hard_link(PELMORAND_UPDATER_PATH, UpdaterCopy(), linkError);
  if (linkError) {
    std::filesystem::copy_file(PELMORAND_UPDATER_PATH, UpdaterCopy());
  }
}

TestDevice::~TestDevice() = default;

std::filesystem::path TestDevice::UpdaterCopy() const {
  return programFolder_ / "pelmorand-updater";
}

std::vector<std::string> TestDevice::Environment() const {
  return EnvironmentWith({"DISPLAY", "WAYLAND_DISPLAY", "PELMORAND_REGISTRY", "XDG_RUNTIME_DIR",
                          "PELMORAND_SCREEN", "PELMORAND_WORK_AREA"},
                         {"PELMORAND_REGISTRY=" + place_->hive.string(),
                          "XDG_RUNTIME_DIR=" + place_->runtimeFolder.string(),
                          std::string("PELMORAND_SCREEN=") + kScreen,
                          std::string("PELMORAND_WORK_AREA=") + kWorkArea});
}

std::unique_ptr<StartedProcess> TestDevice::StartUpdaterBoundByFileModes() {
  if (geteuid() != 0) {
    return StartUpdater();
  }
  return std::make_unique<StartedProcess>(
      "/usr/bin/setpriv", std::vector<std::string>{kWithoutModeOverride, "--", UpdaterCopy()},
      Environment(), NextOutputStem("updater"));
}

// No lock is taken in a hive's folder that others may write into.
void TestDevice::BreakInstanceLock() {
  std::filesystem::permissions(root_.path(), std::filesystem::perms::group_write,
                               std::filesystem::perm_options::add);
}

Platform ThisPlatform() {
  return Platform::kPosix;
}

std::string ScreenFields() {
  return "&scrsize=240x320&wasize=240x268";
}

std::filesystem::path RegistryToolProgram() {
  return PELMORAND_REG_PATH;
}

void PlantSymbolicLink(const std::filesystem::path& target, const std::filesystem::path& link) {
  std::filesystem::create_symlink(target, link);
}

}  // namespace pelmorand::test
