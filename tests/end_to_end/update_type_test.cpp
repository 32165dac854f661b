// One run of the updater for each row of the update-type transitions: what was stored before,
// which request went out, what the server answered, and what the run left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/end_to_end/device_settings.h"
#include "tests/end_to_end/masked_text.h"
#include "tests/end_to_end/test_device.h"
#include "tests/end_to_end/update_answers.h"
#include "tests/support/scripted_http_server.h"

namespace pelmorand::test {
namespace {

enum class ServerAnswer { kEmpty, kData, kDataFileCannotBeCreated };

struct Transition {
  const char* name;
  std::optional<uint32_t> storedBefore;
  ServerAnswer answer;
  bool initialRequest;
  std::optional<uint32_t> storedAfter;
};

constexpr char kLongerOldData[] = "old data that is longer than the new";

// Windows-1252 bytes, a zero, and more that must not be stored.
constexpr char kResponse[] = "Velmora\xE9 \x80\0after the zero";
// The same up to the zero, as UTF-16LE: 0xE9 is U+00E9, 0x80 the euro sign U+20AC.
const std::string kStoredData("V\0e\0l\0m\0o\0r\0a\0\xE9\0 \0\xAC\x20", 20);

class UpdateTypeTransition : public ::testing::TestWithParam<Transition> {};

TEST_P(UpdateTypeTransition, RunLeavesTheExpectedStateBehind) {
  const Transition& row = GetParam();
  TestDevice device;
  std::vector<TestDevice::Setting> settings;
  if (row.storedBefore) {
    settings.emplace_back(kProductKey, "updtype", *row.storedBefore);
  }
  SeedSettings(device, settings);
  if (row.answer == ServerAnswer::kDataFileCannotBeCreated) {
    // A folder in the data file's place cannot be replaced by a file.
    std::filesystem::create_directories(device.ProgramFolder() / "updc.dat" / "in the way");
  } else {
    device.WriteProgramFile("updc.dat", kLongerOldData);
  }
  const std::string body = row.answer == ServerAnswer::kEmpty
                               ? std::string()
                               : std::string(kResponse, sizeof kResponse - 1);
  ScriptedHttpServer server({DataReply(body)});
  device.PointAtServer(server.Port(), "/upd");

  const ProcessOutcome outcome = device.RunUpdater();

  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.standardError, "") << "a run without a failed exchange says nothing";
  EXPECT_EQ(outcome.standardOutput, "");

  const std::vector<ReceivedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].head.rfind("POST /upd HTTP/1.0\r\n", 0), 0u) << requests[0].head;
  EXPECT_EQ(MaskMachineFields(requests[0].body),
            row.initialRequest ? InitialBody() : CityUpdateBody());

  const std::optional<std::string> storedAfter = device.Get(kProductKey, "updtype");
  if (row.storedAfter) {
    EXPECT_EQ(storedAfter, std::to_string(*row.storedAfter));
  } else {
    EXPECT_EQ(storedAfter, std::nullopt) << "the value stays absent";
  }

  switch (row.answer) {
    case ServerAnswer::kEmpty:
      EXPECT_EQ(device.ReadProgramFile("updc.dat"), kLongerOldData)
          << "an empty answer stores nothing";
      break;
    case ServerAnswer::kData:
      EXPECT_EQ(device.ReadProgramFile("updc.dat"), kStoredData);
      break;
    case ServerAnswer::kDataFileCannotBeCreated:
      EXPECT_TRUE(std::filesystem::is_directory(device.ProgramFolder() / "updc.dat"));
      EXPECT_FALSE(std::filesystem::exists(device.ProgramFolder() / "updc.dat.tmp"));
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UpdateTypeTransition,
    ::testing::Values(
        Transition{"AbsentEmpty", std::nullopt, ServerAnswer::kEmpty, true, 0},
        Transition{"AbsentData", std::nullopt, ServerAnswer::kData, true, 2},
        Transition{"AbsentUnwritable", std::nullopt, ServerAnswer::kDataFileCannotBeCreated, true,
                   std::nullopt},
        Transition{"ZeroEmpty", 0, ServerAnswer::kEmpty, true, 0},
        Transition{"ZeroData", 0, ServerAnswer::kData, true, 2},
        Transition{"ZeroUnwritable", 0, ServerAnswer::kDataFileCannotBeCreated, true, 0},
        Transition{"SevenEmpty", 7, ServerAnswer::kEmpty, false, 1},
        Transition{"SevenData", 7, ServerAnswer::kData, false, 2},
        Transition{"SevenUnwritable", 7, ServerAnswer::kDataFileCannotBeCreated, false, 7},
        Transition{"TwoEmpty", 2, ServerAnswer::kEmpty, false, 1},
        Transition{"TwoData", 2, ServerAnswer::kData, false, 2},
        Transition{"TwoUnwritable", 2, ServerAnswer::kDataFileCannotBeCreated, false, 2}),
    [](const ::testing::TestParamInfo<Transition>& testCase) {
      return std::string(testCase.param.name);
    });

}  // namespace
}  // namespace pelmorand::test
