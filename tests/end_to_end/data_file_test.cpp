// The data file among what a device may hold in its program folder: a data file the user may not
// write, a link planted where a temporary of the data file goes, a temporary left by a killed
// run; and runs that overlap because the single-instance lock is unavailable. Each run writes
// and removes only the program's own files, and a data file is always old or one answer whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/end_to_end/device_settings.h"
#include "tests/end_to_end/held_exchange.h"
#include "tests/end_to_end/test_device.h"
#include "tests/end_to_end/update_answers.h"
#include "tests/faults/data_file_bytes.h"
#include "tests/support/scripted_http_server.h"

namespace pelmorand::test {
namespace {

constexpr char kOldText[] = "old data of the last update";
constexpr char kNewText[] = "new data of this update";
constexpr char kVictim[] = "a file of the user's, outside the program folder";

// The names in the program folder that the data file's temporaries have, or had in earlier
// versions of the program.
std::vector<std::string> Temporaries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const std::filesystem::directory_entry& entry :
       std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("updc.dat.", 0) == 0) {
      names.push_back(name);
    }
  }
  return names;
}

struct Situation {
  const char* name;
  void (*place)(TestDevice& device);
  bool boundByFileModes;
  const char* answer;
  // What the data file holds after the run, and the update type the run leaves.
  const char* dataAfter;
  const char* updateTypeAfter;
};

void MakeReadOnly(TestDevice& device) {
  std::filesystem::permissions(device.ProgramFolder() / "updc.dat",
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
}

void LinkToAFileOutside(TestDevice& device) {
  device.WriteProgramFile("../victim", kVictim);
  PlantSymbolicLink(device.Root() / "victim", device.ProgramFolder() / "updc.dat.tmp");
}

void LeaveATemporary(TestDevice& device) {
  device.WriteProgramFile("updc.dat.tmp", DataFileBytes("half an answer of a killed r"));
}

const Situation kSituations[] = {
    // A data file that cannot be created: no message, the update type as it was.
    {"ReadOnlyDataFile", MakeReadOnly, true, kNewText, kOldText, "7"},
    // Removing the link must not remove or write what it leads to.
    {"LinkAtTheTemporary", LinkToAFileOutside, false, kNewText, kNewText, "2"},
    {"LinkAtTheTemporaryAndNoData", LinkToAFileOutside, false, "", kOldText, "1"},
    // A killed run's leftover goes with the next run, whatever that run brings.
    {"LeftoverAndData", LeaveATemporary, false, kNewText, kNewText, "2"},
    {"LeftoverAndNoData", LeaveATemporary, false, "", kOldText, "1"},
};

class DataFileSituation : public ::testing::TestWithParam<Situation> {};

TEST_P(DataFileSituation, RunWritesAndRemovesOnlyTheProgramsOwnFiles) {
  const Situation& row = GetParam();
  TestDevice device;
  SeedSettings(device, {{kProductKey, "updtype", 7}});
  device.WriteProgramFile("updc.dat", DataFileBytes(kOldText));
  row.place(device);
  ScriptedHttpServer server({DataReply(row.answer)});
  device.PointAtServer(server.Port(), "/upd");

  const ProcessOutcome outcome =
      (row.boundByFileModes ? device.StartUpdaterBoundByFileModes() : device.StartUpdater())
          ->Wait();

  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.standardError, "") << "the data file's fate is never reported";
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(device.ReadProgramFile("updc.dat"), DataFileBytes(row.dataAfter));
  EXPECT_EQ(device.Get(kProductKey, "updtype"), row.updateTypeAfter);
  EXPECT_EQ(Temporaries(device.ProgramFolder()), std::vector<std::string>{});
  if (row.place == LinkToAFileOutside) {
    EXPECT_EQ(device.ReadProgramFile("../victim"), kVictim) << "what the link led to changed";
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, DataFileSituation, ::testing::ValuesIn(kSituations),
                         [](const ::testing::TestParamInfo<Situation>& row) {
                           return std::string(row.param.name);
                         });

// Whether the data file holds the old text or one of `bodies` whole.
::testing::AssertionResult OldOrOneWhole(const std::optional<std::string>& data,
                                         const std::vector<std::string>& bodies) {
  if (!data) {
    return ::testing::AssertionFailure() << "the data file is gone";
  }
  bool whole = *data == DataFileBytes(kOldText);
  for (const std::string& body : bodies) {
    whole = whole || *data == DataFileBytes(body);
  }
  if (!whole) {
    return ::testing::AssertionFailure()
           << "a data file of " << data->size() << " bytes is neither the old one nor an answer";
  }
  return ::testing::AssertionSuccess();
}

// Runs that overlap, each answered with a different large body: each writes a temporary of its
// own, so that whichever replaces the data file leaves its answer whole, and a reader never finds
// a run's half answer in its place.
TEST(OverlappingRuns, LeaveTheDataFileOldOrOneAnswerWhole) {
  constexpr int kRuns = 4;
  TestDevice device;
  SeedSettings(device, {{kProductKey, "updtype", 1}});
  device.WriteProgramFile("updc.dat", DataFileBytes(kOldText));
  device.BreakInstanceLock();

  // Each run gets its own server, so that all answers are under way at once: the first half of
  // each is sent, and the rest once every run has its first half; the last run's rest only once
  // the others have ended.
  std::promise<void> releaseOthers;
  std::promise<void> releaseLast;
  const std::shared_future<void> othersReleased = releaseOthers.get_future().share();
  const std::shared_future<void> lastReleased = releaseLast.get_future().share();
  std::vector<std::string> bodies;
  std::vector<std::unique_ptr<ScriptedHttpServer>> servers;
  std::vector<std::unique_ptr<StartedProcess>> runs;
  for (int run = 0; run < kRuns; ++run) {
    bodies.push_back(LabelledText("run " + std::to_string(run), 1024 * 1024 + 11 * run));
    const std::string answer =
        HttpResponse("HTTP/1.1 200 OK",
                     {"sessionId: s" + std::to_string(run) + ".", "ServerMSG: 1000",
                      "Content-Length: " + std::to_string(bodies.back().size())},
                     bodies.back());
    const size_t half = answer.size() / 2;
    servers.push_back(std::make_unique<ScriptedHttpServer>(
        std::vector<ScriptedReply>{ScriptedReply()
                                       .Send(answer.substr(0, half))
                                       .Hold(run + 1 < kRuns ? othersReleased : lastReleased)
                                       .Send(answer.substr(half))}));
    device.PointAtServer(servers.back()->Port(), "/upd");
    std::vector<std::unique_ptr<StartedProcess>> started;
    started.push_back(device.StartUpdater());
    // The address file is read before the request goes out; the next run may then have another.
    WaitForTheFirstRequest(*servers.back(), started);
    ASSERT_EQ(servers.back()->Requests().size(), 1u) << "run " << run << " never asked";
    runs.push_back(std::move(started.front()));
  }
  releaseOthers.set_value();
  for (int run = 0; run + 1 < kRuns; ++run) {
    const ProcessOutcome outcome = runs[run]->Wait();
    EXPECT_EQ(outcome.exitCode, 0) << "run " << run;
    EXPECT_EQ(outcome.standardError, "") << "run " << run;
  }
  EXPECT_TRUE(OldOrOneWhole(device.ReadProgramFile("updc.dat"), bodies))
      << "while the last run still receives";
  releaseLast.set_value();
  const ProcessOutcome last = runs.back()->Wait();
  EXPECT_EQ(last.exitCode, 0);
  EXPECT_EQ(last.standardError, "");

  // No run's temporary stood in another's way: the last to finish stored its own answer.
  EXPECT_EQ(device.ReadProgramFile("updc.dat"), DataFileBytes(bodies.back()));
  EXPECT_EQ(Temporaries(device.ProgramFolder()), std::vector<std::string>{});
}

}  // namespace
}  // namespace pelmorand::test
