// The cities a city update asks for: a count of names taken from the city list file, or the
// city selection sent as it is, and the message when the list is needed but missing.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/end_to_end/device_settings.h"
#include "tests/end_to_end/masked_text.h"
#include "tests/end_to_end/test_device.h"
#include "tests/end_to_end/update_answers.h"
#include "tests/support/scripted_http_server.h"

namespace pelmorand::test {
namespace {

constexpr char kThreeCities[] = "Velmora#Port Serrin#Kaldavik#";
constexpr char kNoList[] = "Error!: Can't read update cities data!\n";

struct CitySelection {
  const char* name;
  std::optional<std::string> updcity;
  std::optional<std::string> cityList;
  const char* cities;  // what follows "&c=" in the body
  const char* message;
};

class CitySelectionTest : public ::testing::TestWithParam<CitySelection> {};

TEST_P(CitySelectionTest, SendsTheCitiesItNames) {
  const CitySelection& selection = GetParam();
  TestDevice device;
  std::vector<TestDevice::Setting> settings = {{kProductKey, "updtype", 1}};
  if (selection.updcity) {
    settings.emplace_back(kProductKey, "updcity", *selection.updcity);
  }
  SeedSettings(device, settings);
  if (!selection.updcity) {
    device.Delete(kProductKey, "updcity");
  }
  if (selection.cityList) {
    device.WriteProgramFile("updc.lst", *selection.cityList);
  } else {
    std::filesystem::remove(device.ProgramFolder() / "updc.lst");
  }
  ScriptedHttpServer server({DataReply("data")});
  device.PointAtServer(server.Port(), "/upd");

  const ProcessOutcome outcome = device.RunUpdater();

  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.standardError, selection.message);
  const std::vector<ReceivedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(MaskMachineFields(requests[0].body), CityUpdateBody(selection.cities));
  EXPECT_EQ(device.Get(kProductKey, "updtype"), "2");
}

INSTANTIATE_TEST_SUITE_P(
    Selections, CitySelectionTest,
    ::testing::Values(
        CitySelection{"FractionalCount", "2.9-1", kThreeCities, "'Velmora','Port Serrin'", ""},
        CitySelection{"MoreThanTheListHolds", "5-1", "Velmora#Port Serrin",
                      "'Velmora','Port Serrin','','',''", ""},
        CitySelection{"NamesEndingInCommas", "2-1", "Velmora,#Port Serrin,#Kaldavik,#",
                      "'Velmora,','Port Serrin,'", ""},
        CitySelection{"NoCountWithoutList", "-1", std::nullopt, "", kNoList},
        CitySelection{"NoCountWithList", "-1", kThreeCities, "", ""},
        CitySelection{"NegativeCount", "-3-1", kThreeCities, "", ""},
        CitySelection{"OneCityByName", "Kaldavik", std::nullopt, "'Kaldavik'", ""},
        CitySelection{"NotEndingInTheMarker", "5-1x", kThreeCities, "'5-1x'", ""},
        CitySelection{"NoSelection", std::nullopt, kThreeCities, "''", ""}),
    [](const ::testing::TestParamInfo<CitySelection>& selection) {
      return std::string(selection.param.name);
    });

}  // namespace
}  // namespace pelmorand::test
