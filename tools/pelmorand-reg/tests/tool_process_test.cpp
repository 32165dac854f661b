#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/posix/registry_hive.h"
#include "platform/registry.h"

namespace pelmorand::registry_tool {
namespace {

struct Outcome {
  int exit_code = -1;
  std::string out;
  std::string errors;
};

std::string FileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class ToolProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = std::filesystem::temp_directory_path() / "pelmorand-reg-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    hive_ = folder_ / "registry.db";
  }

  void TearDown() override {
    platform::UseRegistryHive("");
    std::filesystem::remove_all(folder_);
  }

  // Runs the built tool with the test's hive in $PELMORAND_REGISTRY.
  Outcome Run(const std::vector<std::string>& arguments) {
    const std::filesystem::path out = folder_ / "out";
    const std::filesystem::path errors = folder_ / "errors";
    const pid_t child = fork();
    if (child == 0) {
      const int out_file = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int error_file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out_file < 0 || error_file < 0 || dup2(out_file, 1) < 0 || dup2(error_file, 2) < 0) {
        _exit(127);
      }
      setenv("PELMORAND_REGISTRY", hive_.c_str(), 1);
      std::vector<char*> argv{const_cast<char*>(PELMORAND_REG_PROGRAM)};
      for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
      }
      argv.push_back(nullptr);
      execv(PELMORAND_REG_PROGRAM, argv.data());
      _exit(127);
    }
    int status = 0;
    Outcome outcome;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
      outcome.exit_code = WEXITSTATUS(status);
    }
    outcome.out = FileText(out);
    outcome.errors = FileText(errors);
    return outcome;
  }

  void ExpectSucceeds(const std::vector<std::string>& arguments, const std::string& out = "") {
    const Outcome outcome = Run(arguments);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.errors;
    EXPECT_EQ(outcome.out, out);
    EXPECT_EQ(outcome.errors, "");
  }

  void ExpectFails(const std::vector<std::string>& arguments, int exit_code,
                   const std::string& says) {
    const Outcome outcome = Run(arguments);
    EXPECT_EQ(outcome.exit_code, exit_code);
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(outcome.errors.starts_with("pelmorand-reg: ")) << outcome.errors;
    EXPECT_NE(outcome.errors.find(says), std::string::npos) << outcome.errors;
    EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1) << outcome.errors;
  }

  std::filesystem::path folder_;
  std::filesystem::path hive_;
};

TEST_F(ToolProcessTest, SetThenGetListAndRawBytes) {
  ExpectSucceeds({"set", "HKLM\\Pelmorand", "email", "sz", "\xC3\xA9@x.org"});
  ExpectSucceeds({"set", "HKEY_LOCAL_MACHINE\\Pelmorand", "updtype", "dword", "0x2"});
  ExpectSucceeds({"set", "hklm\\pelmorand", "owner", "binary", "00FF10"});

  ExpectSucceeds({"get", "HKLM\\Pelmorand", "EMAIL"}, "\xC3\xA9@x.org\n");
  ExpectSucceeds({"get", "HKLM\\Pelmorand", "updtype"}, "2\n");
  ExpectSucceeds({"get", "HKLM\\Pelmorand", "owner"}, "00ff10\n");
  ExpectSucceeds({"get", "--raw", "HKLM\\Pelmorand", "email"},
                 "e90040007800"
                 "2e006f0072006700"
                 "0000\n");
  ExpectSucceeds({"get", "--raw", "HKLM\\Pelmorand", "updtype"}, "02000000\n");
  ExpectSucceeds({"list", "HKLM\\Pelmorand"},
                 "email\tsz\t\xC3\xA9@x.org\n"
                 "updtype\tdword\t2\n"
                 "owner\tbinary\t00ff10\n");

  ExpectSucceeds({"delete", "HKLM\\Pelmorand", "Owner"});
  ExpectSucceeds({"list", "HKLM\\Pelmorand"},
                 "email\tsz\t\xC3\xA9@x.org\n"
                 "updtype\tdword\t2\n");
  ExpectSucceeds({"delete", "HKLM\\Pelmorand"});
  ExpectFails({"list", "HKLM\\Pelmorand"}, 1, "no key HKEY_LOCAL_MACHINE\\Pelmorand");
}

TEST_F(ToolProcessTest, AbsentKeysAndValuesExitOne) {
  ExpectSucceeds({"set", "HKCU\\ControlPanel\\Owner", "Name", "sz", "Jo"});
  ExpectFails({"get", "HKCU\\ControlPanel\\Owner", "Owner"}, 1, "has no value \"Owner\"");
  ExpectFails({"get", "HKLM\\Pelmorand", "updtype"}, 1, "no key HKEY_LOCAL_MACHINE\\Pelmorand");
  ExpectFails({"delete", "HKCU\\ControlPanel\\Owner", "Owner"}, 1, "has no value");
  ExpectFails({"delete", "HKLM\\Pelmorand"}, 1, "no key");
  ExpectFails({"export", "HKLM\\Pelmorand"}, 1, "no key");
}

TEST_F(ToolProcessTest, UsageErrorsExitTwoWithOneLine) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frob"},
      {"get", "HKLM\\Pelmorand"},
      {"set", "HKLM\\Pelmorand", "updtype", "dword", "two"},
      {"list", "HKEY_CLASSES_ROOT\\x"},
      {"--hive"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    ExpectFails(arguments, 2, "");
  }
  EXPECT_FALSE(std::filesystem::exists(hive_));
}

TEST_F(ToolProcessTest, ExportThenImportIntoAFreshHiveGivesTheSameValuesAndTypes) {
  ExpectSucceeds({"set", "HKLM\\Pelmorand", "updtype", "dword", "2"});
  ExpectSucceeds({"set", "HKLM\\Pelmorand", "email", "sz", "a \"b\" \\c"});
  ExpectSucceeds({"set", "HKLM\\Pelmorand\\Cities", "updcity", "binary", "0102"});
  ExpectSucceeds({"set", "HKCU\\ControlPanel\\Owner", "Name", "sz", ""});
  {
    // Values as the updater writes them: strings without terminator, empty ones of zero bytes.
    platform::UseRegistryHive(hive_);
    platform::RegistryKey key = nullptr;
    ASSERT_EQ(platform::RegistryOpenKey(platform::RegistryRoot::kLocalMachine, u"Pelmorand", &key),
              0);
    const std::u16string session = u"A1B2";
    ASSERT_EQ(platform::RegistrySetValue(key, u"TOKV", platform::registry_type::kString,
                                         reinterpret_cast<const uint8_t*>(session.data()), 8),
              0);
    ASSERT_EQ(
        platform::RegistrySetValue(key, u"hlname", platform::registry_type::kString, nullptr, 0),
        0);
    platform::RegistryCloseKey(key);
    platform::UseRegistryHive("");
  }
  const Outcome exported = Run({"export"});
  ASSERT_EQ(exported.exit_code, 0) << exported.errors;
  std::ofstream(folder_ / "settings.reg") << exported.out;

  const std::string fresh = (folder_ / "fresh.db").string();
  ExpectSucceeds({"--hive", fresh, "import", (folder_ / "settings.reg").string()});
  ExpectSucceeds({"--hive", fresh, "export"}, exported.out);
  ExpectSucceeds({"--hive", fresh, "get", "--raw", "HKLM\\Pelmorand", "TOKV"},
                 "4100310042003200\n");
  ExpectSucceeds({"--hive", fresh, "list", "HKLM\\Pelmorand"},
                 "updtype\tdword\t2\n"
                 "email\tsz\ta \"b\" \\c\n"
                 "TOKV\tsz\tA1B2\n"
                 "hlname\tsz\t\n");
  ExpectSucceeds({"--hive", fresh, "get", "HKLM\\Pelmorand\\Cities", "updcity"}, "0102\n");
  ExpectSucceeds({"--hive", fresh, "get", "--raw", "HKCU\\ControlPanel\\Owner", "Name"}, "0000\n");
}

TEST_F(ToolProcessTest, ImportOfAFaultyFileChangesNothing) {
  std::ofstream(folder_ / "faulty.reg") << "Windows Registry Editor Version 5.00\n\n"
                                           "[HKEY_LOCAL_MACHINE\\Pelmorand]\n"
                                           "\"updtype\"=dword:00000002\n"
                                           "\"email\"=unquoted\n";
  ExpectFails({"import", (folder_ / "faulty.reg").string()}, 1, "line 5: the data must be");
  ExpectFails({"get", "HKLM\\Pelmorand", "updtype"}, 1, "no key");
  ExpectFails({"import", (folder_ / "missing.reg").string()}, 1, "cannot open");
}

}  // namespace
}  // namespace pelmorand::registry_tool
