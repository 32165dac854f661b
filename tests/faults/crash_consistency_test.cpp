// An updater killed at any moment of a run that replaces a large data file leaves the old data
// file or the new one, whole, and a hive that opens and holds each value old or new, in an
// order the run can have reached: the session is stored before the data, the data before the
// update type.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/end_to_end/device_settings.h"
#include "tests/end_to_end/test_device.h"
#include "tests/faults/data_file_bytes.h"
#include "tests/support/scripted_http_server.h"

namespace pelmorand::test {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;

constexpr int kKillsFromTheStart = 6;
constexpr int kKillsAfterTheRequest = 20;

std::string Session(int generation) {
  return "g" + std::to_string(generation);
}

// About 3 MB, a data file of about 6 MB; no two generations have the same length, so a data
// file cut short is never taken for a whole one.
std::string GenerationText(int generation) {
  return LabelledText("g" + std::to_string(generation), 3 * 1024 * 1024 + 7 * generation);
}

ScriptedReply DataAnswer(const std::string& body, int generation) {
  return ScriptedReply().Send(
      HttpResponse("HTTP/1.1 200 OK",
                   {"sessionId: " + Session(generation) + ".", "ServerMSG: 1000",
                    "Content-Length: " + std::to_string(body.size())},
                   body));
}

// The moment to kill at: `delay` after the start of the process, or after its request reached
// the server.
struct KillMoment {
  bool afterRequest;
  microseconds delay;
};

// What a device holds between runs.
struct DeviceState {
  std::string data;
  std::string session;
};

class CrashConsistencyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SeedSettings(device_, {{kProductKey, "TOKV", Session(0)}});
    before_.session = Session(0);
    before_.data = DataFileBytes(GenerationText(0));
    device_.WriteProgramFile("updc.dat", before_.data);
  }

  // Runs the updater against a server that answers with the data of `generation`, kills it at
  // `moment` unless `moment` is empty, and checks what it left.
  void RunAndKill(int generation, std::optional<KillMoment> moment) {
    SCOPED_TRACE("generation " + std::to_string(generation));
    device_.SetDword(kProductKey, "updtype", 1);
    const std::string body = GenerationText(generation);
    {
      ScriptedHttpServer server({DataAnswer(body, generation)});
      device_.PointAtServer(server.Port(), "/upd");
      const Clock::time_point start = Clock::now();
      std::unique_ptr<StartedProcess> updater = device_.StartUpdater();
      if (moment) {
        Clock::time_point from = start;
        if (moment->afterRequest) {
          WaitForTheRequest(server, *updater);
          from = Clock::now();
        }
        std::this_thread::sleep_until(from + moment->delay);
        // Destroying the process object kills it with SIGKILL, unless it has already ended.
        updater.reset();
      } else {
        WaitForTheRequest(server, *updater);
        const Clock::time_point requested = Clock::now();
        const ProcessOutcome outcome = updater->Wait();
        afterRequest_ = std::chrono::duration_cast<microseconds>(Clock::now() - requested);
        wholeRun_ = std::chrono::duration_cast<microseconds>(Clock::now() - start);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(outcome.standardError, "");
        EXPECT_EQ(server.Requests().size(), 1u);
      }
    }
    CheckOldOrNew(DataFileBytes(body), Session(generation));
  }

  static void WaitForTheRequest(const ScriptedHttpServer& server, StartedProcess& updater) {
    while (server.Requests().empty() && !updater.HasExited()) {
      std::this_thread::sleep_for(microseconds(200));
    }
  }

  void CheckOldOrNew(const std::string& newData, const std::string& newSession) {
    const std::optional<std::string> data = device_.ReadProgramFile("updc.dat");
    ASSERT_TRUE(data.has_value()) << "the data file is gone";
    const bool dataIsNew = *data == newData;
    EXPECT_TRUE(dataIsNew || *data == before_.data)
        << "a data file of " << data->size() << " bytes is neither the old one ("
        << before_.data.size() << ") nor the new one (" << newData.size() << ")";

    const KeyValues stored = device_.Values(kProductKey);
    const std::optional<std::string> updateType = stored.Get("updtype");
    const std::optional<std::string> session = stored.Get("TOKV");
    ASSERT_TRUE(updateType.has_value() && session.has_value()) << "the hive lost a value";
    EXPECT_TRUE(*updateType == "1" || *updateType == "2") << "updtype " << *updateType;
    EXPECT_TRUE(*session == before_.session || *session == newSession) << "TOKV " << *session;
    if (*updateType == "2") {
      EXPECT_TRUE(dataIsNew) << "the update type was recorded before the data was";
    }
    if (dataIsNew) {
      EXPECT_EQ(*session, newSession) << "the data was stored before the session";
    }
    // Only a kill in the moment a new data file is put in place leaves it under a name.
    EXPECT_LE(LeftoverCount(), 1u) << "more than one temporary of the data file";
    before_.data = *data;
    before_.session = *session;
  }

  size_t LeftoverCount() const {
    size_t leftovers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(device_.ProgramFolder())) {
      leftovers += entry.path().filename().string().rfind("updc.dat.", 0) == 0 ? 1 : 0;
    }
    return leftovers;
  }

  TestDevice device_;
  DeviceState before_;
  // How long the last uncut run took, in all and from the arrival of its request on.
  microseconds wholeRun_{0};
  microseconds afterRequest_{0};
};

TEST_F(CrashConsistencyTest, AKillAtAnyMomentLeavesOldOrNewAndWhole) {
  // An uncut run shows how long a run takes here, so that the kills can be spread over it.
  RunAndKill(1, std::nullopt);
  ASSERT_EQ(before_.data, DataFileBytes(GenerationText(1)));
  ASSERT_EQ(device_.Get(kProductKey, "updtype"), "2");

  std::vector<KillMoment> moments;
  for (int i = 0; i < kKillsFromTheStart; ++i) {
    moments.push_back({false, wholeRun_ * i / kKillsFromTheStart});
  }
  // Most moments fall after the request has arrived, and most of those in the later part of
  // the run, where the data is converted and written and the registry is updated.
  for (int i = 0; i < kKillsAfterTheRequest; ++i) {
    moments.push_back(
        {true, afterRequest_ * (kKillsAfterTheRequest / 4 + i) / kKillsAfterTheRequest});
  }
  int generation = 2;
  for (const KillMoment& moment : moments) {
    SCOPED_TRACE("killed " + std::to_string(moment.delay.count()) + " us after the " +
                 (moment.afterRequest ? "request" : "start"));
    RunAndKill(generation++, moment);
    if (HasFatalFailure()) {
      return;
    }
  }

  // Whatever the kills left behind, the next whole run updates the device.
  RunAndKill(generation, std::nullopt);
  EXPECT_EQ(before_.data, DataFileBytes(GenerationText(generation)));
  EXPECT_EQ(device_.Get(kProductKey, "updtype"), "2");
  EXPECT_EQ(device_.Get(kProductKey, "email"), "alex@example.org") << "the hive lost a setting";
  EXPECT_EQ(LeftoverCount(), 0u) << "a whole run removes what the killed ones left";
}

}  // namespace
}  // namespace pelmorand::test
