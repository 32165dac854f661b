// Files go both ways between this tool and the system's own regedit, as a user moves settings
// between them: under Wine the test starts Wine's regedit.exe and reads the registry back through
// its calls.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>

#include "platform/registry.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/win32/windows_text.h"
#include "tools/pelmorand-reg/hive_access.h"
#include "tools/pelmorand-reg/tests/process_win32.h"
#include "tools/pelmorand-reg/tests/regedit_exchange_values.h"
#include "tools/pelmorand-reg/tests/tool_process.h"
#include "tools/pelmorand-reg/unicode_text.h"

namespace pelmorand::registry_tool {
namespace {

using platform::RegistryRoot;

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

int RunRegedit(const std::vector<std::wstring>& arguments) {
  return RunAndWait(L"regedit.exe", arguments, nullptr, nullptr);
}

// Test names are ASCII.
KeyPath OwnKey() {
  const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  return {RegistryRoot::kCurrentUser,
          u"Software\\PelmorandRegeditTest\\" + std::u16string(name.begin(), name.end())};
}

// Each test has a key of its own, away from the program's keys, so that no lock is needed.
class RegeditExchangeTest : public ::testing::Test {
 protected:
  RegeditExchangeTest() : key_(OwnKey()) { DeleteKey(); }
  ~RegeditExchangeTest() override { DeleteKey(); }

  void DeleteKey() { platform::RegistryDeleteTree(key_.root, key_.subkey.c_str()); }

  void Store(const std::vector<RegeditKey>& keys) {
    for (const RegeditKey& key : keys) {
      OpenedKey opened;
      ASSERT_EQ(CreateKey(key.key, &opened), 0);
      for (const Value& value : key.values) {
        ASSERT_EQ(platform::RegistrySetValue(opened.get(), value.name.c_str(), value.type,
                                             reinterpret_cast<const uint8_t*>(value.data.data()),
                                             static_cast<uint32_t>(value.data.size())),
                  0);
      }
    }
  }

  std::string StoredListing() {
    std::vector<RegeditKey> keys;
    EXPECT_EQ(ReadTree(key_, &keys), 0);
    return Listing(keys);
  }

  std::string KeyArgument() const { return Utf8FromUtf16(KeyPathText(key_)); }

  KeyPath key_;
  test::ScratchFolder folder_;
};

TEST_F(RegeditExchangeTest, ToolExportImportsIntoRegeditValueForValue) {
  std::vector<RegeditKey> keys = ValuesRegeditKeeps(key_);
  for (Value& value : ValuesOnlyHexFormsKeep()) {
    keys.front().values.push_back(std::move(value));
  }
  Store(keys);
  const ToolOutcome exported = RunTool({"export", KeyArgument()}, folder_.path());
  ASSERT_EQ(exported.exit_code, 0) << exported.errors;
  const std::filesystem::path file = folder_.path() / "from the tool.reg";
  std::ofstream(file, std::ios::binary) << exported.out;

  DeleteKey();
  ASSERT_EQ(RunRegedit({L"/S", file.wstring()}), 0);

  EXPECT_EQ(StoredListing(), Listing(keys));
}

TEST_F(RegeditExchangeTest, RegeditExportImportsIntoTheToolValueForValue) {
  const std::vector<RegeditKey> keys = ValuesRegeditKeeps(key_);
  Store(keys);
  const std::filesystem::path file = folder_.path() / "from regedit.reg";
  ASSERT_EQ(RunRegedit({L"/E", file.wstring(), test::WideFromUtf8(KeyArgument())}), 0);
  const std::string regedit_file = FileBytes(file);

  DeleteKey();
  const ToolOutcome imported = RunTool({"import", file.string()}, folder_.path());
  ASSERT_EQ(imported.exit_code, 0) << imported.errors;

  EXPECT_EQ(StoredListing(), Listing(keys));
  // And the tool writes the same file back, byte for byte.
  const ToolOutcome exported = RunTool({"export", KeyArgument()}, folder_.path());
  ASSERT_EQ(exported.exit_code, 0) << exported.errors;
  EXPECT_EQ(exported.out, regedit_file);
}

}  // namespace
}  // namespace pelmorand::registry_tool
