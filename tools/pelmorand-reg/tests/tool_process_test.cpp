/*
 * These tests drive the registry tool as a process of its own and judge it by exit code, standard
 * output and standard error. Each test goes through the fixture's Run, which hands the arguments
 * and the scratch folder to RunTool. What one run stores in the registry is what the next one
 * reads, so the order of steps within a test matters. The expected codes are 0 for success, 1 for
 * absent data or a file that cannot be imported, and 2 for wrong usage. A few steps call the
 * platform registry directly, to check or store what the tool's own commands would not show or
 * write.
 */
#include "tools/pelmorand-reg/tests/tool_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_registry.h"
#include "tools/pelmorand-reg/unicode_text.h"

namespace pelmorand::registry_tool {
namespace {

// The lines of `list` for values created in the order given. The POSIX hive enumerates values in
// creation order; Wine's registry enumerates them by name, whatever the order they came in.
std::string ListedInEnumerationOrder(std::vector<std::string> lines) {
#ifdef _WIN32
  // Letter case is ignored, so "TOKV" comes after "hlname" and before "updtype"; a plain byte
  // comparison would put the capitals first. Each line starts with the value's name and a tab, and
  // a tab sorts before printable characters, so a name that begins another one comes first.
  std::sort(lines.begin(), lines.end(), [](const std::string& left, const std::string& right) {
    return std::lexicographical_compare(
        left.begin(), left.end(), right.begin(), right.end(),
        [](char a, char b) { return std::tolower(a) < std::tolower(b); });
  });
#endif
  std::string text;
  for (const std::string& line : lines) {
    text += line + "\n";
  }
  return text;
}

// GoogleTest builds a new fixture object for every test, so the registry and the folder are set up
// again each time and live until that test ends.
class ToolProcessTest : public ::testing::Test {
 protected:
  ToolOutcome Run(const std::vector<std::string>& arguments) {
    return RunTool(arguments, folder_.path());
  }

  // Compares the whole of standard output, so leaving `out` at its default demands that the
  // command print nothing, as `set`, `delete` and `import` do.
  void ExpectSucceeds(const std::vector<std::string>& arguments, const std::string& out = "") {
    const ToolOutcome outcome = Run(arguments);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.errors;
    EXPECT_EQ(outcome.out, out);
    EXPECT_EQ(outcome.errors, "");
  }

  // `says` need only occur somewhere in the message; an empty `says` is found at position 0 and so
  // accepts whatever wording follows the program's prefix.
  void ExpectFails(const std::vector<std::string>& arguments, int exit_code,
                   const std::string& says) {
    const ToolOutcome outcome = Run(arguments);
    EXPECT_EQ(outcome.exit_code, exit_code);
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(outcome.errors.starts_with("pelmorand-reg: ")) << outcome.errors;
    EXPECT_NE(outcome.errors.find(says), std::string::npos) << outcome.errors;
    // The first line end must also be the last character, which means exactly one line. With no
    // error text both sides would be npos and agree, so it is the prefix check above that catches
    // silence.
    EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1) << outcome.errors;
  }

  // Writes the tool's export of `key` to a file of the test's folder and answers its path.
  std::string ExportToFile(const std::string& key, const std::string& name) {
    const ToolOutcome exported = Run({"export", key});
    EXPECT_EQ(exported.exit_code, 0) << exported.errors;
    const std::filesystem::path file = folder_.path() / name;
    // Binary mode keeps Windows from turning the 0x0A bytes of the UTF-16 text into two bytes. The
    // unnamed stream is destroyed at the end of this statement, so the file is complete and closed
    // before its path is returned.
    std::ofstream(file, std::ios::binary) << exported.out;
    return file.string();
  }

  test::TestRegistry registry_;
  test::ScratchFolder folder_;
};

TEST_F(ToolProcessTest, SetThenGetListAndRawBytes) {
  // The three commands spell one key in three ways: short root, long root and lower case. The
  // reads below find all three values under the first spelling.
  ExpectSucceeds({"set", "HKLM\\Pelmorand", "email", "sz", "me@x.org"});
  ExpectSucceeds({"set", "HKEY_LOCAL_MACHINE\\Pelmorand", "updtype", "dword", "0x2"});
  ExpectSucceeds({"set", "hklm\\pelmorand", "owner", "binary", "00FF10"});

  // Value names are matched without regard to case: the value was stored as "email".
  ExpectSucceeds({"get", "HKLM\\Pelmorand", "EMAIL"}, "me@x.org\n");
  ExpectSucceeds({"get", "HKLM\\Pelmorand", "updtype"}, "2\n");
  ExpectSucceeds({"get", "HKLM\\Pelmorand", "owner"}, "00ff10\n");
  // Eight characters and the terminator make nine UTF-16 units, hence 18 bytes or 36 digits, low
  // byte first.
  ExpectSucceeds({"get", "--raw", "HKLM\\Pelmorand", "email"},
                 "6d006500400078002e006f0072006700"
                 "0000\n");
  ExpectSucceeds({"get", "--raw", "HKLM\\Pelmorand", "updtype"}, "02000000\n");
  ExpectSucceeds({"list", "HKLM\\Pelmorand"},
                 ListedInEnumerationOrder(
                     {"email\tsz\tme@x.org", "updtype\tdword\t2", "owner\tbinary\t00ff10"}));

  // The name differs in case from the stored "owner", and only that value may go; with no value
  // name, the later `delete` removes the key itself.
  ExpectSucceeds({"delete", "HKLM\\Pelmorand", "Owner"});
  ExpectSucceeds({"list", "HKLM\\Pelmorand"},
                 ListedInEnumerationOrder({"email\tsz\tme@x.org", "updtype\tdword\t2"}));
  ExpectSucceeds({"delete", "HKLM\\Pelmorand"});
  ExpectFails({"list", "HKLM\\Pelmorand"}, 1, "no key HKEY_LOCAL_MACHINE\\Pelmorand");
}

TEST_F(ToolProcessTest, NonAsciiTextArgumentIsStoredAsUtf16AndPrintedAsUtf8) {
  ExpectSucceeds({"set", "HKLM\\Pelmorand", "email", "sz", "\xC3\xA9@x.org"});
  ExpectSucceeds({"get", "HKLM\\Pelmorand", "email"}, "\xC3\xA9@x.org\n");
  // The two UTF-8 bytes C3 A9 became the single unit 00E9, stored as e9 00. Reading back only the
  // text would not reveal bytes that had been widened one by one.
  ExpectSucceeds({"get", "--raw", "HKLM\\Pelmorand", "email"},
                 "e90040007800"
                 "2e006f0072006700"
                 "0000\n");
}

TEST_F(ToolProcessTest, AbsentKeysAndValuesExitOne) {
  // This key exists but has no value "Owner", while HKLM\Pelmorand is never created; the two cases
  // must give different messages with the same exit code.
  ExpectSucceeds({"set", "HKCU\\ControlPanel\\Owner", "Name", "sz", "Jo"});
  ExpectFails({"get", "HKCU\\ControlPanel\\Owner", "Owner"}, 1, "has no value \"Owner\"");
  ExpectFails({"get", "HKLM\\Pelmorand", "updtype"}, 1, "no key HKEY_LOCAL_MACHINE\\Pelmorand");
  ExpectFails({"delete", "HKCU\\ControlPanel\\Owner", "Owner"}, 1, "has no value");
  ExpectFails({"delete", "HKLM\\Pelmorand"}, 1, "no key");
  ExpectFails({"export", "HKLM\\Pelmorand"}, 1, "no key");
}

TEST_F(ToolProcessTest, UsageErrorsExitTwoWithOneLineAndTouchNothing) {
  // In order: no command, an unknown command, a missing value name, a number that does not parse,
  // a root that is refused, and an option without its argument.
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
  // The `set` case names a valid key and fails only on its number, so a tool that created the key
  // before parsing the data would be caught here.
  platform::RegistryKey key = nullptr;
  const int32_t opened =
      platform::RegistryOpenKey(platform::RegistryRoot::kLocalMachine, u"Pelmorand", &key);
  if (opened == 0) {
    platform::RegistryCloseKey(key);
  }
  EXPECT_NE(opened, 0);
}

// The export is the file itself: standard output carries its UTF-16 bytes with no line end
// translated.
TEST_F(ToolProcessTest, ExportWritesRegeditFileBytesToStandardOutput) {
  // "email" precedes "updtype" both by creation and by name, so one expected text serves for
  // either order of enumeration.
  ExpectSucceeds({"set", "HKLM\\Pelmorand", "email", "sz", "a\"b"});
  ExpectSucceeds({"set", "HKLM\\Pelmorand", "updtype", "dword", "42"});
  // FF FE is the byte order mark of little-endian UTF-16. The quote inside the string is escaped
  // with a backslash, and 42 appears as eight hexadecimal digits, 0000002a.
  ExpectSucceeds({"export", "HKLM\\Pelmorand"},
                 "\xFF\xFE" + LittleEndianBytes(u"Windows Registry Editor Version 5.00\r\n"
                                                u"\r\n"
                                                u"[HKEY_LOCAL_MACHINE\\Pelmorand]\r\n"
                                                u"\"email\"=\"a\\\"b\"\r\n"
                                                u"\"updtype\"=dword:0000002a\r\n"
                                                u"\r\n"));
}

TEST_F(ToolProcessTest, ExportThenImportAfterDeletingGivesTheSameValuesAndTypes) {
  ExpectSucceeds({"set", "HKLM\\Pelmorand", "updtype", "dword", "2"});
  ExpectSucceeds({"set", "HKLM\\Pelmorand", "email", "sz", "a \"b\" \\c"});
  ExpectSucceeds({"set", "HKLM\\Pelmorand\\Cities", "updcity", "binary", "0102"});
  ExpectSucceeds({"set", "HKCU\\ControlPanel\\Owner", "Name", "sz", ""});
  {
    // Values as the updater writes them: strings without terminator, empty ones of zero bytes.
    platform::RegistryKey key = nullptr;
    // The key already exists from the commands above. The registry is called directly because the
    // tool's `set` adds a terminator to every string.
    ASSERT_EQ(platform::RegistryOpenKey(platform::RegistryRoot::kLocalMachine, u"Pelmorand", &key),
              0);
    const std::u16string session = u"A1B2";
    // Eight bytes are the four units of "A1B2" and nothing after them.
    ASSERT_EQ(platform::RegistrySetValue(key, u"TOKV", platform::registry_type::kString,
                                         reinterpret_cast<const uint8_t*>(session.data()), 8),
              0);
    ASSERT_EQ(
        platform::RegistrySetValue(key, u"hlname", platform::registry_type::kString, nullptr, 0),
        0);
    platform::RegistryCloseKey(key);
  }
  const std::string product = ExportToFile("HKLM\\Pelmorand", "product.reg");
  const std::string owner = ExportToFile("HKCU\\ControlPanel\\Owner", "owner.reg");
  // Kept in memory as the reference for the comparison after the import.
  const ToolOutcome before = Run({"export", "HKLM\\Pelmorand"});

  // Both keys go first, so that what is read afterwards can only have come from the files.
  ExpectSucceeds({"delete", "HKLM\\Pelmorand"});
  ExpectSucceeds({"delete", "HKCU\\ControlPanel\\Owner"});
  ExpectSucceeds({"import", product});
  ExpectSucceeds({"import", owner});

  ExpectSucceeds({"export", "HKLM\\Pelmorand"}, before.out);
  // Had the round trip added a terminator, four more zeros would follow; the empty "Name" at the
  // end, stored by the tool, must conversely keep its own.
  ExpectSucceeds({"get", "--raw", "HKLM\\Pelmorand", "TOKV"}, "4100310042003200\n");
  // The value under Cities is not expected here: `list` shows the key's own values, not those of
  // its subkeys.
  ExpectSucceeds({"list", "HKLM\\Pelmorand"},
                 ListedInEnumerationOrder({"updtype\tdword\t2", "email\tsz\ta \"b\" \\c",
                                           "TOKV\tsz\tA1B2", "hlname\tsz\t"}));
  ExpectSucceeds({"get", "HKLM\\Pelmorand\\Cities", "updcity"}, "0102\n");
  ExpectSucceeds({"get", "--raw", "HKCU\\ControlPanel\\Owner", "Name"}, "0000\n");
}

#ifdef _WIN32
TEST_F(ToolProcessTest, HiveOptionIsAUsageErrorSinceWindowsHasOneRegistry) {
  ExpectFails({"--hive", (folder_.path() / "other.db").string(), "list", "HKLM\\Pelmorand"}, 2,
              "--hive");
}
#else
// Only Linux has hive files to choose from.
TEST_F(ToolProcessTest, WholeExportImportsIntoTheHiveNamedByTheHiveOption) {
  ExpectSucceeds({"set", "HKLM\\Pelmorand", "updtype", "dword", "2"});
  ExpectSucceeds({"set", "HKCU\\ControlPanel\\Owner", "Name", "sz", "Jo"});
  // Without a key, `export` covers both roots used above, as the read of "Name" from the new hive
  // confirms.
  const ToolOutcome exported = Run({"export"});
  ASSERT_EQ(exported.exit_code, 0) << exported.errors;
  EXPECT_NE(exported.out.find(LittleEndianBytes(u"[HKEY_LOCAL_MACHINE\\Pelmorand]\r\n")),
            std::string::npos);
  const std::filesystem::path file = folder_.path() / "settings.reg";
  std::ofstream(file, std::ios::binary) << exported.out;

  // Nothing in this test creates this file beforehand, so the import starts from a hive that does
  // not exist yet.
  const std::string fresh = (folder_.path() / "fresh.db").string();
  ExpectSucceeds({"--hive", fresh, "import", file.string()});
  ExpectSucceeds({"--hive", fresh, "export"}, exported.out);
  ExpectSucceeds({"--hive", fresh, "get", "HKCU\\ControlPanel\\Owner", "Name"}, "Jo\n");
}
#endif

TEST_F(ToolProcessTest, ImportOfAFaultyFileChangesNothing) {
  std::ofstream(folder_.path() / "faulty.reg") << "Windows Registry Editor Version 5.00\n\n"
                                                  "[HKEY_LOCAL_MACHINE\\Pelmorand]\n"
                                                  "\"updtype\"=dword:00000002\n"
                                                  "\"email\"=unquoted\n";
  ExpectFails({"import", (folder_.path() / "faulty.reg").string()}, 1, "line 5: the data must be");
  ExpectFails({"get", "HKLM\\Pelmorand", "updtype"}, 1, "no key");
  ExpectFails({"import", (folder_.path() / "missing.reg").string()}, 1, "cannot open");
}

}  // namespace
}  // namespace pelmorand::registry_tool
