// The updater among files that are not what they seem: a link, a FIFO or a hard link where its
// temporary data file goes, a temporary left by a killed run, and input files that are FIFOs or
// links to a device. Each run ends in time, writes only its own files, and treats an input file
// that is no regular file as missing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "state/tests/process_limits.h"
#include "tests/end_to_end/device_settings.h"
#include "tests/end_to_end/test_device.h"
#include "tests/end_to_end/update_answers.h"
#include "tests/faults/data_file_bytes.h"
#include "tests/support/scripted_http_server.h"

namespace pelmorand::test {
namespace {

using test_support::FileSizeLimit;
using test_support::PermissiveUmask;

// A run takes a few seconds at most, sanitizers and all; one that waits on a FIFO never ends.
constexpr std::chrono::seconds kHangBound(30);

constexpr char kNewText[] = "new data of this update";

bool Exists(const std::filesystem::path& path) {
  return std::filesystem::exists(std::filesystem::symlink_status(path));
}

class PlantedFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SeedSettings(device_, {{kProductKey, "updtype", 1}});
    device_.WriteProgramFile("updc.dat", DataFileBytes(kOldText));
  }

  std::filesystem::path File(const std::string& name) const {
    return device_.ProgramFolder() / name;
  }

  // A run against a server that answers `body`; the process inherits what the test set.
  ProcessOutcome RunAgainst(const std::string& body) {
    ScriptedHttpServer server({DataReply(body)});
    device_.PointAtServer(server.Port(), "/upd");
    return device_.StartUpdater()->Wait(kHangBound);
  }

  TestDevice device_;
};

TEST_F(PlantedFilesTest, ALinkAtTheTemporaryLeavesItsTargetAlone) {
  const std::filesystem::path victim = device_.ProgramFolder().parent_path() / "victim";
  device_.WriteProgramFile("../victim", "the user's own file");
  std::filesystem::create_symlink(victim, File("updc.dat.tmp"));

  const ProcessOutcome outcome = RunAgainst(kNewText);

  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.standardError, "");
  EXPECT_EQ(device_.ReadProgramFile("../victim"), "the user's own file");
  EXPECT_EQ(device_.ReadProgramFile("updc.dat"), DataFileBytes(kNewText));
  EXPECT_FALSE(Exists(File("updc.dat.tmp")));
  EXPECT_EQ(device_.Get(kProductKey, "updtype"), "2");
}

TEST_F(PlantedFilesTest, AFifoAtTheTemporaryDoesNotHoldTheRunUp) {
  ASSERT_EQ(mkfifo(File("updc.dat.tmp").c_str(), 0644), 0);

  const ProcessOutcome outcome = RunAgainst(kNewText);

  ASSERT_EQ(outcome.exitCode, 0) << "the run did not end by itself";
  EXPECT_EQ(device_.ReadProgramFile("updc.dat"), DataFileBytes(kNewText));
  EXPECT_FALSE(Exists(File("updc.dat.tmp")));
  EXPECT_EQ(device_.Get(kProductKey, "updtype"), "2");
}

// Written through the link, the new data would cut the old short before the write failed.
TEST_F(PlantedFilesTest, AHardLinkToTheDataFileAtTheTemporaryKeepsTheOldDataWhenTheWriteFails) {
  std::filesystem::create_hard_link(File("updc.dat"), File("updc.dat.tmp"));
  // The answer's 4 MB of UTF-16 pass the limit; the hive and the run's output stay far below it.
  const std::string large = LabelledText("large", 2 * 1024 * 1024);

  ProcessOutcome outcome;
  {
    const FileSizeLimit limit(1024 * 1024);
    outcome = RunAgainst(large);
  }

  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.standardError, "") << "a data file that cannot be written is not reported";
  EXPECT_EQ(device_.ReadProgramFile("updc.dat"), DataFileBytes(kOldText));
  EXPECT_FALSE(Exists(File("updc.dat.tmp")));
  EXPECT_EQ(device_.Get(kProductKey, "updtype"), "1") << "no data was stored";
}

TEST_F(PlantedFilesTest, ATemporaryLeftByAKilledRunIsGoneAndItsModeNotKept) {
  device_.WriteProgramFile("updc.dat.tmp", LabelledText("left over", 1024 * 1024));
  std::filesystem::permissions(File("updc.dat.tmp"), std::filesystem::perms::all);

  ProcessOutcome outcome;
  {
    const PermissiveUmask umask;
    outcome = RunAgainst(kNewText);
  }

  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(device_.ReadProgramFile("updc.dat"), DataFileBytes(kNewText));
  EXPECT_FALSE(Exists(File("updc.dat.tmp")));
  struct stat status {};
  ASSERT_EQ(stat(File("updc.dat").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644u) << "others may read the data file, not write it";
}

// What cannot be read as a file: a FIFO, which would wait for a writer, and a link to
// /dev/zero, which never ends.
struct NoRegularFile {
  const char* name;
  void (*place)(const std::filesystem::path& file);
};

const NoRegularFile kNoRegularFiles[] = {
    {"Fifo", [](const std::filesystem::path& file) { mkfifo(file.c_str(), 0644); }},
    {"LinkToDevZero",
     [](const std::filesystem::path& file) { std::filesystem::create_symlink("/dev/zero", file); }},
};

class NoRegularCityListTest : public ::testing::TestWithParam<NoRegularFile> {};

TEST_P(NoRegularCityListTest, IsReportedAsMissingAndTheUpdateGoesOnWithoutCities) {
  TestDevice device;
  SeedSettings(device, {{kProductKey, "updtype", 2}});
  std::filesystem::remove(device.ProgramFolder() / "updc.lst");
  GetParam().place(device.ProgramFolder() / "updc.lst");
  ScriptedHttpServer server({DataReply("fresh")});
  device.PointAtServer(server.Port(), "/upd");

  const ProcessOutcome outcome = device.StartUpdater()->Wait(kHangBound);

  ASSERT_EQ(outcome.exitCode, 0) << "the run did not end by itself";
  EXPECT_EQ(outcome.standardError, "Error!: Can't read update cities data!\n");
  const std::vector<ReceivedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(requests[0].body.find("&jc=111&c=&os="), std::string::npos)
      << "a city update without cities: " << requests[0].body;
  EXPECT_EQ(device.ReadProgramFile("updc.dat"), DataFileBytes("fresh"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, NoRegularCityListTest, ::testing::ValuesIn(kNoRegularFiles),
                         [](const ::testing::TestParamInfo<NoRegularFile>& row) {
                           return std::string(row.param.name);
                         });

class NoRegularServerAddressTest : public ::testing::TestWithParam<NoRegularFile> {};

TEST_P(NoRegularServerAddressTest, EndsTheRunAsAMissingOneDoes) {
  TestDevice missing;
  SeedSettings(missing);
  const ProcessOutcome withoutFile = missing.StartUpdater()->Wait(kHangBound);
  ASSERT_EQ(withoutFile.exitCode, 0);
  EXPECT_NE(withoutFile.standardError, "") << "a run without a server address says so";

  TestDevice planted;
  SeedSettings(planted);
  GetParam().place(planted.ProgramFolder() / "adrs.cfg");
  const ProcessOutcome outcome = planted.StartUpdater()->Wait(kHangBound);

  ASSERT_EQ(outcome.exitCode, 0) << "the run did not end by itself";
  EXPECT_EQ(outcome.standardError, withoutFile.standardError);
  EXPECT_EQ(outcome.standardOutput, withoutFile.standardOutput);
  EXPECT_EQ(planted.Get(kProductKey, "updtype"), missing.Get(kProductKey, "updtype"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, NoRegularServerAddressTest, ::testing::ValuesIn(kNoRegularFiles),
                         [](const ::testing::TestParamInfo<NoRegularFile>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
}  // namespace pelmorand::test
