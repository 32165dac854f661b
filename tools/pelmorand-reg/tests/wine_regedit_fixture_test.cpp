// A file Wine's regedit wrote with "regedit /E" (make_wine_regedit_fixture.sh makes it again) goes
// into the hive value for value, and the tool writes the same file back byte for byte. The Linux
// build has no regedit to run, so it reads regedit's own file; the Windows build runs Wine's
// regedit itself.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/scratch_folder.h"
#include "tests/support/test_registry.h"
#include "tools/pelmorand-reg/hive_access.h"
#include "tools/pelmorand-reg/tests/regedit_exchange_values.h"
#include "tools/pelmorand-reg/tests/tool_process.h"

namespace pelmorand::registry_tool {
namespace {

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

TEST(WineRegeditFixtureTest, RegeditExportImportsIntoTheHiveValueForValue) {
  test::TestRegistry registry;
  test::ScratchFolder folder;
  const KeyPath key{platform::RegistryRoot::kCurrentUser,
                    u"Software\\PelmorandRegeditTest\\Fixture"};
  const ToolOutcome imported = RunTool({"import", PELMORAND_REG_WINE_FIXTURE}, folder.path());
  ASSERT_EQ(imported.exit_code, 0) << imported.errors;

  std::vector<RegeditKey> stored;
  ASSERT_EQ(ReadTree(key, &stored), 0);
  EXPECT_EQ(Listing(stored), Listing(ValuesRegeditKeeps(key)));

  const ToolOutcome exported =
      RunTool({"export", "HKCU\\Software\\PelmorandRegeditTest\\Fixture"}, folder.path());
  ASSERT_EQ(exported.exit_code, 0) << exported.errors;
  EXPECT_EQ(exported.out, FileBytes(PELMORAND_REG_WINE_FIXTURE));
}

}  // namespace
}  // namespace pelmorand::registry_tool
