// The updater on a device whose registry hive is damaged: every read of a setting fails, and the
// run must still end at once, as a run on a device with no settings at all, instead of holding
// the instance lock for hours while it looks for values that cannot be read.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/end_to_end/test_device.h"
#include "tests/end_to_end/update_answers.h"
#include "tests/faults/data_file_bytes.h"
#include "tests/support/scripted_http_server.h"

namespace pelmorand::test {
namespace {

constexpr char kCityLine[] = "Velmora;45.1;13.6;harbour\n";

// The device's hive: TestDevice keeps it beside the program folder.
std::filesystem::path HivePath(const TestDevice& device) {
  return device.ProgramFolder().parent_path() / "registry.db";
}

// Opens the hive as a program of its own; the registry tool that filled it has exited, so
// closing this last connection writes every change into the file itself.
class HiveFile {
 public:
  explicit HiveFile(const std::filesystem::path& path) {
    opened_ = sqlite3_open_v2(path.c_str(), &connection_, SQLITE_OPEN_READWRITE, nullptr);
  }
  HiveFile(const HiveFile&) = delete;
  HiveFile& operator=(const HiveFile&) = delete;
  ~HiveFile() { sqlite3_close(connection_); }

  bool Run(const char* sql) {
    return opened_ == SQLITE_OK &&
           sqlite3_exec(connection_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  }

  // The first column of the first row; -1 when there is none.
  int64_t Number(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    int64_t number = -1;
    if (opened_ == SQLITE_OK &&
        sqlite3_prepare_v2(connection_, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      number = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    return number;
  }

 private:
  sqlite3* connection_ = nullptr;
  int opened_ = SQLITE_ERROR;
};

bool DropValuesTable(const std::filesystem::path& hive) {
  return HiveFile(hive).Run("DROP TABLE registry_values");
}

// Overwrites the page of the index that keeps a key's values in creation order, as a bad sector
// or a torn write would.
bool DamageValueOrderIndex(const std::filesystem::path& hive) {
  int64_t page = -1;
  int64_t pageSize = -1;
  {
    HiveFile file(hive);
    page =
        file.Number("SELECT rootpage FROM sqlite_schema WHERE name = 'registry_values_in_order'");
    pageSize = file.Number("PRAGMA page_size");
  }
  if (page < 1 || pageSize < 512 || std::filesystem::exists(hive.string() + "-wal")) {
    return false;
  }
  std::fstream file(hive, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp((page - 1) * pageSize);
  const std::string garbage(static_cast<size_t>(pageSize), '\xA5');
  file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  return static_cast<bool>(file);
}

// The fields of a request body by name.
std::map<std::string, std::string> Fields(const std::string& body) {
  std::map<std::string, std::string> fields;
  size_t start = 0;
  while (start <= body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string::npos) {
      end = body.size();
    }
    const std::string field = body.substr(start, end - start);
    const size_t equals = field.find('=');
    fields[field.substr(0, equals)] = equals == std::string::npos ? "" : field.substr(equals + 1);
    start = end + 1;
  }
  return fields;
}

struct Damage {
  const char* name;
  bool (*apply)(const std::filesystem::path& hive);
};

class DamagedHiveTest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedHiveTest, RunEndsAtOnceAsOnADeviceWithoutSettings) {
  TestDevice device;
  device.Set({{kProductKey, "email", "alex@example.org"},
              {kProductKey, "model", "Demo Phone"},
              {kProductKey, "hlname", "Lunebourg"},
              {kProductKey, "updcity", "Velmora"},
              {kProductKey, "updtype", 2}});
  ASSERT_TRUE(GetParam().apply(HivePath(device)));
  ScriptedHttpServer server({DataReply(kCityLine)});
  device.PointAtServer(server.Port(), "/upd");

  // A run that scanned on through the failures would take hours; a sound one takes a fraction
  // of a second, and the bound leaves room for a slow, loaded machine.
  const ProcessOutcome outcome = device.StartUpdater()->Wait(std::chrono::seconds(30));

  EXPECT_EQ(outcome.exitCode, 0) << "-1: killed at the bound";
  EXPECT_EQ(outcome.standardError, "");
  const std::vector<ReceivedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  std::map<std::string, std::string> fields = Fields(requests[0].body);
  EXPECT_EQ(fields["jc"], "110") << "no update type was read: the initial request";
  EXPECT_EQ(fields["email"], "");
  EXPECT_EQ(fields["model"], "");
  EXPECT_EQ(fields["home"], "");
  EXPECT_EQ(fields.count("c"), 0u) << "no city list";
  EXPECT_EQ(device.ReadProgramFile("updc.dat"), DataFileBytes(kCityLine));
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedHiveTest,
    ::testing::Values(Damage{"ValuesTableDropped", DropValuesTable},
                      Damage{"ValueOrderIndexOverwritten", DamageValueOrderIndex}),
    [](const ::testing::TestParamInfo<Damage>& damage) { return std::string(damage.param.name); });

}  // namespace
}  // namespace pelmorand::test
