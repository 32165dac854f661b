// The watcher against a program whose boxes are known: each box is recorded once, in order, as
// "caption: text", and answered; a box that will not go ends the program at once instead of
// leaving its test to wait.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "tests/end_to_end/updater_process.h"
#include "tests/support/scratch_folder.h"

namespace pelmorand::test {
namespace {

// The code the watcher ends a stuck program with.
constexpr int kEndedByTheWatcher = 3;

struct Showing {
  const char* role;
  const char* record;
  int exitCode;
};

class WatcherTest : public ::testing::TestWithParam<Showing> {};

std::filesystem::path BoxShowingProgram() {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return std::filesystem::path(path).parent_path() / L"" PELMORAND_BOX_SHOWING_PROGRAM_NAME;
}

TEST_P(WatcherTest, RecordsAndAnswersEachBox) {
  const Showing& showing = GetParam();
  const ScratchFolder folder;
  StartedProcess program(BoxShowingProgram(), {showing.role}, EnvironmentWith({}, {}),
                         folder.path() / "program", MessageBoxes::kWatched);

  const ProcessOutcome outcome = program.Wait();

  EXPECT_EQ(outcome.standardError, showing.record);
  EXPECT_EQ(outcome.exitCode, showing.exitCode);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, WatcherTest,
    ::testing::Values(
        Showing{"owned", "Lunebourg \xC3\xA9: First text\nSecond: Line one.\n\nLine two\n", 0},
        Showing{"unowned", "(not owned by the process's window) Nobody's: Alone\n", 0},
        Showing{"stuck",
                "Stuck: OK does not close this\nthe message box did not go when OK was pressed\n",
                kEndedByTheWatcher},
        Showing{"none", "", 0}),
    [](const ::testing::TestParamInfo<Showing>& showing) {
      return std::string(showing.param.role);
    });

}  // namespace
}  // namespace pelmorand::test
