// POSIX only: processes share the SQLite hive through its locks, not a registry server.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>

#include "platform/error.h"
#include "platform/posix/registry_database.h"
#include "platform/posix/tests/registry_test_hive.h"
#include "platform/registry.h"

namespace platform::testing {
namespace {

constexpr uint32_t kValuesPerWriter = 1000;

std::u16string ValueName(char writer, uint32_t index) {
  std::u16string name = u"w";
  name.push_back(static_cast<char16_t>(writer));
  for (char digit : std::to_string(index)) {
    name.push_back(static_cast<char16_t>(digit));
  }
  return name;
}

// Writes the way the program does: every value with its own create-or-open, set and close.
bool WriteValues(char writer) {
  for (uint32_t index = 0; index < kValuesPerWriter; ++index) {
    ScopedKey key;
    if (RegistryCreateKey(RegistryRoot::kLocalMachine, u"Pelmorand\\Shared", key.out()) != 0) {
      return false;
    }
    const std::u16string name = ValueName(writer, index);
    if (RegistrySetValue(key.get(), name.c_str(), registry_type::kDword,
                         reinterpret_cast<const uint8_t*>(&index), sizeof index) != 0) {
      return false;
    }
  }
  return true;
}

// Starts a child that waits until the gate pipe is closed before running `work`, so that the
// writers start together, and exits 0 when the work succeeds.
template <typename Work>
pid_t StartChild(const int (&gate)[2], Work work) {
  const pid_t child = fork();
  if (child == 0) {
    close(gate[1]);
    char go = 0;
    const bool opened = read(gate[0], &go, 1) >= 0;
    _exit(opened && work() ? 0 : 1);
  }
  return child;
}

int ExitStatus(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, 0) != child) {
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A child that runs `work`, reports whether it succeeded and then stays, holding whatever the
// work left open, until the test kills it.
struct HoldingChild {
  pid_t process = -1;
  bool succeeded = false;
};

template <typename Work>
HoldingChild StartHoldingChild(Work work) {
  int reported[2];
  if (pipe(reported) != 0) {
    return {};
  }
  const pid_t child = fork();
  if (child == 0) {
    close(reported[0]);
    const char report = work() ? 'y' : 'n';
    if (write(reported[1], &report, 1) == 1) {
      pause();
    }
    _exit(1);
  }
  close(reported[1]);
  char report = 0;
  const bool read_report = read(reported[0], &report, 1) == 1;
  close(reported[0]);
  return {child, read_report && report == 'y'};
}

// A child that opens the hive afresh and takes its write lock, as a stuck writer of another
// process would, and keeps it until the test kills it.
HoldingChild StartChildHoldingTheWriteLock(const std::string& hive_path) {
  return StartHoldingChild([&hive_path] {
    sqlite3* connection = nullptr;
    return sqlite3_open_v2(hive_path.c_str(), &connection, SQLITE_OPEN_READWRITE, nullptr) ==
               SQLITE_OK &&
           sqlite3_exec(connection, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  });
}

// SIGKILL, as a power cut or a crash would end it; true when that is how it ended.
bool KillHoldingChild(const HoldingChild& child) {
  return child.process > 0 && kill(child.process, SIGKILL) == 0 &&
         ExitStatus(child.process) == 128 + SIGKILL;
}

TEST_F(TemporaryHiveTest, TwoProcessesWritingAtOnceLoseNothing) {
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  const pid_t first = StartChild(gate, [] { return WriteValues('a'); });
  const pid_t second = StartChild(gate, [] { return WriteValues('b'); });
  close(gate[0]);
  close(gate[1]);
  ASSERT_EQ(ExitStatus(first), 0);
  ASSERT_EQ(ExitStatus(second), 0);

  ScopedKey key;
  ASSERT_EQ(RegistryOpenKey(RegistryRoot::kLocalMachine, u"Pelmorand\\Shared", key.out()), 0);
  std::set<std::u16string> seen;
  for (uint32_t index = 0;; ++index) {
    char16_t name[16];
    uint32_t length = 16;
    uint32_t number = 0;
    uint32_t size = sizeof number;
    const int32_t result = RegistryEnumValue(key.get(), index, name, &length, nullptr,
                                             reinterpret_cast<uint8_t*>(&number), &size);
    if (result == static_cast<int32_t>(error_code::kNoMoreItems)) {
      break;
    }
    ASSERT_EQ(result, 0);
    EXPECT_EQ(std::u16string(name), ValueName(static_cast<char>(name[1]), number));
    seen.insert(name);
  }
  EXPECT_EQ(seen.size(), 2 * kValuesPerWriter);
}

TEST_F(TemporaryHiveTest, ACommittedWriteSurvivesTheWriterBeingKilled) {
  const HoldingChild writer = StartHoldingChild([] {
    ScopedKey key;
    const uint8_t byte = 2;
    return RegistryCreateKey(RegistryRoot::kLocalMachine, u"Pelmorand", key.out()) == 0 &&
           RegistrySetValue(key.get(), u"updtype", registry_type::kDword, &byte, 1) == 0;
  });
  ASSERT_TRUE(KillHoldingChild(writer));
  ASSERT_TRUE(writer.succeeded);

  ScopedKey key;
  ASSERT_EQ(RegistryOpenKey(RegistryRoot::kLocalMachine, u"Pelmorand", key.out()), 0);
  uint8_t byte = 0;
  uint32_t size = 1;
  EXPECT_EQ(RegistryQueryValue(key.get(), u"updtype", nullptr, &byte, &size), 0);
  EXPECT_EQ(byte, 2);
}

TEST_F(TemporaryHiveTest, CreatingAKeyThatExistsNeedsNoWriteLock) {
  {
    ScopedKey key;
    ASSERT_EQ(RegistryCreateKey(RegistryRoot::kLocalMachine, u"Pelmorand\\Shared", key.out()), 0);
  }
  // The child opens the hive afresh: no connection of ours may cross the fork.
  registry_database::ReleaseSharedHive();
  const HoldingChild writer = StartChildHoldingTheWriteLock(hive_path_);

  ScopedKey key;
  const int32_t created =
      RegistryCreateKey(RegistryRoot::kLocalMachine, u"pelmorand\\SHARED", key.out());
  ASSERT_TRUE(KillHoldingChild(writer));
  ASSERT_TRUE(writer.succeeded);
  EXPECT_EQ(created, 0);
}

// A hive that a stuck process holds costs the run one wait, not one for every call: after
// the first write gives up, the others fail at once with the same answer. The wait is the
// process's for good, so this case is a suite of its own, which runs in a process of its own.
using SpentWaitTest = TemporaryHiveTest;

TEST_F(SpentWaitTest, AHeldHiveIsWaitedForOnceNotAtEveryCall) {
  ScopedKey key;
  ASSERT_EQ(RegistryCreateKey(RegistryRoot::kLocalMachine, u"Pelmorand", key.out()), 0);
  registry_database::ReleaseSharedHive();
  const HoldingChild writer = StartChildHoldingTheWriteLock(hive_path_);
  ASSERT_TRUE(writer.succeeded);

  const uint32_t value = 2;
  const auto set = [&key, &value](const char16_t* name) {
    return RegistrySetValue(key.get(), name, registry_type::kDword,
                            reinterpret_cast<const uint8_t*>(&value), sizeof value);
  };
  EXPECT_EQ(set(u"first"), static_cast<int32_t>(error_code::kSharingViolation));
  for (const char16_t* name : {u"second", u"third", u"fourth"}) {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(set(name), static_cast<int32_t>(error_code::kSharingViolation));
    // Each of these waited the whole ten seconds again before.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  }
  ASSERT_TRUE(KillHoldingChild(writer));
}

}  // namespace
}  // namespace platform::testing
