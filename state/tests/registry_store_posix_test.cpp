// The store on a damaged hive. Only the Linux registry is a file the test can damage.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include "platform/posix/registry_hive.h"
#include "state/registry_layout.h"
#include "state/registry_store.h"
#include "state/tests/test_support.h"

namespace pelmorand {
namespace {

namespace layout = registry_layout;

class RegistryStoreDamagedHiveTest : public ::testing::Test {
 protected:
  // Runs `sql` on the hive file through a connection of the test's own, as a damaged file or
  // another program would leave the hive.
  static void AlterHiveFile(const char* sql) {
    sqlite3* connection = nullptr;
    ASSERT_EQ(sqlite3_open(platform::RegistryHivePath().c_str(), &connection), SQLITE_OK);
    const int result = sqlite3_exec(connection, sql, nullptr, nullptr, nullptr);
    sqlite3_close(connection);
    ASSERT_EQ(result, SQLITE_OK);
  }

  test_support::TemporaryHive hive_;
  RegistryStore store_;
};

TEST_F(RegistryStoreDamagedHiveTest, FailingEnumerationEndsTheCheckAndTheValueIsAbsent) {
  store_.WriteDword(layout::kProductRoot, layout::kProductKey, layout::kUpdateTypeValue, 2);
  store_.WriteString(layout::kProductRoot, layout::kProductKey, layout::kEmailValue, u"a@b");
  AlterHiveFile("DROP TABLE registry_values");

  // Every step now fails alike: a check that went on past such a failure would try every index
  // there is, for hours. The alarm ends the test long before that.
  alarm(60);
  EXPECT_EQ(store_.ReadDword(layout::kProductRoot, layout::kProductKey, layout::kUpdateTypeValue),
            0u);
  EXPECT_EQ(store_.status(), RegistryStore::kValueAbsent);
  EXPECT_EQ(
      store_.ReadString(layout::kProductRoot, layout::kProductKey, layout::kEmailValue).Length(),
      0u);
  EXPECT_EQ(store_.status(), RegistryStore::kValueAbsent);
  alarm(0);
}

}  // namespace
}  // namespace pelmorand
