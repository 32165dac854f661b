// POSIX only: the SQLite hive file itself: where it lies, its modes, a damaged one.
#include "platform/posix/registry_hive.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/error.h"
#include "platform/posix/registry_database.h"
#include "platform/posix/tests/registry_test_hive.h"
#include "platform/registry.h"

namespace platform::testing {
namespace {

// Tests that steer the hive through the environment put it back as they found it.
class RegistryHiveLocationTest : public TemporaryHiveTest {
 protected:
  void SetUp() override {
    TemporaryHiveTest::SetUp();
    UseRegistryHive("");
    for (const char* name : kVariables) {
      const char* value = getenv(name);
      saved_.emplace_back(value == nullptr ? std::nullopt : std::optional<std::string>(value));
    }
  }

  void TearDown() override {
    for (size_t i = 0; i < std::size(kVariables); ++i) {
      if (saved_[i]) {
        setenv(kVariables[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kVariables[i]);
      }
    }
    TemporaryHiveTest::TearDown();
  }

  static void Set(const char* name, const char* value) {
    if (value == nullptr) {
      unsetenv(name);
    } else {
      setenv(name, value, 1);
    }
  }

  static constexpr const char* kVariables[] = {"PELMORAND_REGISTRY", "XDG_DATA_HOME", "HOME"};
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(RegistryHiveLocationTest, PathFollowsTheEnvironment) {
  struct Case {
    const char* registry;
    const char* data_home;
    const char* home;
    std::string expected;
  };
  const Case cases[] = {
      {"/srv/hive.db", "/data", "/home/u", "/srv/hive.db"},
      {nullptr, "/data", "/home/u", "/data/pelmorand/registry.db"},
      {"", "/data", "/home/u", "/data/pelmorand/registry.db"},
      {nullptr, "", "/home/u", "/home/u/.local/share/pelmorand/registry.db"},
      {nullptr, "relative/data", "/home/u", "/home/u/.local/share/pelmorand/registry.db"},
      {nullptr, nullptr, "/home/u", "/home/u/.local/share/pelmorand/registry.db"},
      {nullptr, nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Set("PELMORAND_REGISTRY", c.registry);
    Set("XDG_DATA_HOME", c.data_home);
    Set("HOME", c.home);
    EXPECT_EQ(RegistryHivePath(), c.expected);
  }
  UseRegistryHive("/chosen/hive.db");
  EXPECT_EQ(RegistryHivePath(), "/chosen/hive.db");
}

TEST_F(RegistryHiveLocationTest, DefaultHiveIsCreatedPrivateWithItsFolders) {
  Set("PELMORAND_REGISTRY", nullptr);
  Set("XDG_DATA_HOME", nullptr);
  Set("HOME", folder_.c_str());
  const mode_t old_mask = umask(0);
  ScopedKey key;
  const int32_t created = RegistryCreateKey(RegistryRoot::kLocalMachine, u"Pelmorand", key.out());
  umask(old_mask);
  ASSERT_EQ(created, 0);
  const std::filesystem::path hive = folder_ / ".local/share/pelmorand/registry.db";
  struct stat facts {};
  ASSERT_EQ(stat(hive.c_str(), &facts), 0);
  EXPECT_EQ(facts.st_mode & 07777, 0600u);
  ASSERT_EQ(stat(hive.parent_path().c_str(), &facts), 0);
  EXPECT_EQ(facts.st_mode & 07777, 0700u);
  const uint8_t byte = 1;
  ASSERT_EQ(RegistrySetValue(key.get(), u"x", registry_type::kBinary, &byte, 1), 0);
  const std::filesystem::path log = hive.string() + "-wal";
  ASSERT_EQ(stat(log.c_str(), &facts), 0);
  EXPECT_EQ(facts.st_mode & 07777, 0600u);
}

TEST_F(TemporaryHiveTest, ExistingHiveKeepsItsValuesAcrossOpenings) {
  {
    ScopedKey key;
    ASSERT_EQ(RegistryCreateKey(RegistryRoot::kLocalMachine, u"Pelmorand", key.out()), 0);
    const uint8_t byte = 5;
    ASSERT_EQ(RegistrySetValue(key.get(), u"updtype", registry_type::kDword, &byte, 1), 0);
  }
  ScopedKey key;
  ASSERT_EQ(RegistryOpenKey(RegistryRoot::kLocalMachine, u"Pelmorand", key.out()), 0);
  uint8_t byte = 0;
  uint32_t size = 1;
  EXPECT_EQ(RegistryQueryValue(key.get(), u"updtype", nullptr, &byte, &size), 0);
  EXPECT_EQ(byte, 5);
}

TEST_F(TemporaryHiveTest, UnusableHiveLocationsFailWithTheirReason) {
  std::ofstream(folder_ / "plain-file") << "not a folder";
  std::ofstream(folder_ / "garbage.db") << std::string(4096, 'g');
  struct Case {
    std::filesystem::path hive;
    uint32_t result;
  };
  const Case cases[] = {
      {folder_ / "plain-file" / "registry.db", error_code::kPathNotFound},
      {folder_ / "garbage.db", registry_database::kRegistryCorrupt},
      {folder_, error_code::kAccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hive);
    UseRegistryHive(c.hive);
    ScopedKey key;
    SetLastError(0);
    EXPECT_EQ(RegistryCreateKey(RegistryRoot::kLocalMachine, u"Pelmorand", key.out()),
              static_cast<int32_t>(c.result));
    EXPECT_EQ(key.get(), nullptr);
    EXPECT_EQ(LastError(), c.result);
  }
}

}  // namespace
}  // namespace platform::testing
