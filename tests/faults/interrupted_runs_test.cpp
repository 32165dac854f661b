// An updater ended by a signal while it stores a large answer, or stopped by the file size
// limit, also by a small compressed answer that decodes to far more than the limit: the program
// folder is left as it was before the run, with no temporary behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <string>
#include <thread>

#include "state/tests/process_limits.h"
#include "tests/end_to_end/device_settings.h"
#include "tests/end_to_end/test_device.h"
#include "tests/end_to_end/update_answers.h"
#include "tests/faults/data_file_bytes.h"
#include "tests/support/compressed_bodies.h"
#include "tests/support/scripted_http_server.h"

namespace pelmorand::test {
namespace {

using test_support::FileSizeLimit;

// Only keeps a run that never opens its temporary from holding the suite up.
constexpr std::chrono::seconds kOpeningBound(30);

std::set<std::string> Names(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Whether the process has a file open for writing that is none of the program folder's files
// that existed before the run: its temporary, named or not.
bool WritesATemporary(uint32_t process, const std::filesystem::path& folder,
                      const std::set<std::string>& before) {
  const std::filesystem::path descriptors = "/proc/" + std::to_string(process) + "/fd";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(descriptors, error)) {
    const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
    if (!error && target.parent_path() == folder && !before.contains(target.filename().string())) {
      return true;
    }
  }
  return false;
}

// The most memory the process has held resident so far, in KiB; 0 once it is gone.
uint64_t PeakResidentKib(uint32_t process) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  std::string field;
  while (status >> field) {
    if (field == "VmHWM:") {
      uint64_t kib = 0;
      status >> kib;
      return kib;
    }
  }
  return 0;
}

class InterruptedRun : public ::testing::Test {
 protected:
  void SetUp() override {
    SeedSettings(device_, {{kProductKey, "updtype", 1}});
    device_.WriteProgramFile("updc.dat", DataFileBytes(kOldText));
  }

  // The program folder holds what it held before the run, the data file included.
  void ExpectFolderAsBefore(const std::set<std::string>& before) {
    EXPECT_EQ(Names(device_.ProgramFolder()), before);
    EXPECT_EQ(device_.ReadProgramFile("updc.dat"), DataFileBytes(kOldText));
    EXPECT_EQ(device_.Get(kProductKey, "updtype"), "1");
  }

  TestDevice device_;
};

struct Ending {
  const char* name;
  int signal;
};

class EndedBySignal : public InterruptedRun, public ::testing::WithParamInterface<Ending> {};

TEST_P(EndedBySignal, WhileStoringTheAnswerLeavesNoTemporary) {
  const std::string body = LabelledText("interrupted", 2 * 1024 * 1024);
  const std::string answer = HttpResponse(
      "HTTP/1.1 200 OK",
      {"sessionId: s1.", "ServerMSG: 1000", "Content-Length: " + std::to_string(body.size())},
      body);
  std::promise<void> release;
  ScriptedHttpServer server({ScriptedReply()
                                 .Send(answer.substr(0, answer.size() / 2))
                                 .Hold(release.get_future().share())
                                 .Send(answer.substr(answer.size() / 2))});
  device_.PointAtServer(server.Port(), "/upd");
  const std::set<std::string> before = Names(device_.ProgramFolder());

  std::unique_ptr<StartedProcess> updater = device_.StartUpdater();
  const auto deadline = std::chrono::steady_clock::now() + kOpeningBound;
  while (!WritesATemporary(updater->Id(), device_.ProgramFolder(), before) &&
         !updater->HasExited() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_FALSE(updater->HasExited()) << "the run ended before it stored anything";
  kill(static_cast<pid_t>(updater->Id()), GetParam().signal);
  const ProcessOutcome outcome = updater->Wait();
  release.set_value();

  EXPECT_EQ(outcome.exitCode, -1) << "the signal ends the run as it always did";
  ExpectFolderAsBefore(before);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedBySignal,
                         ::testing::Values(Ending{"Terminate", SIGTERM},
                                           Ending{"Interrupt", SIGINT}, Ending{"HangUp", SIGHUP}),
                         [](const ::testing::TestParamInfo<Ending>& row) {
                           return std::string(row.param.name);
                         });

// The limit's signal left as a shell leaves it: the write past the limit fails as on a full disk.
TEST_F(InterruptedRun, FileSizeLimitFailsTheStoreLikeAFullDisk) {
  ScriptedHttpServer server({DataReply(LabelledText("too large", 2 * 1024 * 1024))});
  device_.PointAtServer(server.Port(), "/upd");
  const std::set<std::string> before = Names(device_.ProgramFolder());

  ProcessOutcome outcome;
  {
    const FileSizeLimit limit(1024 * 1024, FileSizeLimit::kSignalDefault);
    outcome = device_.StartUpdater()->Wait();
  }

  EXPECT_EQ(outcome.exitCode, 0) << "the limit ended the run";
  EXPECT_EQ(outcome.standardError, "") << "a data file that cannot be written is not reported";
  ExpectFolderAsBefore(before);
}

// 256 MiB of text in a quarter of a megabyte of gzip meets the limit as a plain answer of that
// size would; the text is never held, so the run's memory stays that of a small answer.
TEST_F(InterruptedRun, CompressedAnswerDecodingPastTheLimitFailsTheStoreLikeAFullDisk) {
  const std::string bomb = GzipOfRepeated('x', uint64_t{256} << 20);
  ScriptedHttpServer server({ScriptedReply().Send(
      HttpResponse("HTTP/1.1 200 OK",
                   {"sessionId: s1.", "ServerMSG: 1000", "Content-Encoding: gzip",
                    "Content-Length: " + std::to_string(bomb.size())},
                   bomb))});
  device_.PointAtServer(server.Port(), "/upd");
  const std::set<std::string> before = Names(device_.ProgramFolder());

  ProcessOutcome outcome;
  uint64_t peakKib = 0;
  {
    const FileSizeLimit limit(64 * 1024 * 1024);
    std::unique_ptr<StartedProcess> updater = device_.StartUpdater();
    while (!updater->HasExited()) {
      peakKib = std::max(peakKib, PeakResidentKib(updater->Id()));
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    outcome = updater->Wait();
  }

  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.standardError, "") << "a data file that cannot be written is not reported";
  ExpectFolderAsBefore(before);
  EXPECT_GT(peakKib, 0u);
  EXPECT_LT(peakKib, 192u * 1024) << "KiB at the peak, for 256 MiB of text";
}

}  // namespace
}  // namespace pelmorand::test
