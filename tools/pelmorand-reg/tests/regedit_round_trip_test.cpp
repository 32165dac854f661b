/*
 * Writes a set of keys with WriteRegedit, reads the text with ReadRegedit and compares the steps
 * with ones built from the same keys. It does not look at the form of the text, so it holds the
 * writer and the reader to each other, not to regedit.
 */
#include <gtest/gtest.h>

#include "platform/registry.h"
#include "tools/pelmorand-reg/regedit_format.h"

namespace pelmorand::registry_tool {
namespace {

namespace registry_type = platform::registry_type;
using platform::RegistryRoot;

// Whatever the hive holds comes back byte for byte, whichever form the writer chose.
TEST(RegeditRoundTripTest, WrittenValuesReadBackUnchanged) {
  // Many entries are data that a quoted text or a dword form cannot carry: strings without a
  // terminator, with a zero inside, of an odd size or with half a surrogate pair, and a dword of
  // two bytes. Lengths are explicit because the data contains zeros. The key named Empty [key] has
  // a bracket inside its own brackets, so the reader cannot end the key at the first one.
  const std::vector<RegeditKey> keys = {
      {{RegistryRoot::kLocalMachine, u"Pelmorand"},
       {{u"plain", registry_type::kString, std::string("a\0b\0\0\0", 6)},
        {u"bare", registry_type::kString, std::string("a\0b\0", 4)},
        {u"inner zero", registry_type::kString, std::string("a\0\0\0b\0\0\0", 8)},
        {u"line break", registry_type::kString, std::string("a\0\n\0\0\0", 6)},
        {u"ends with \\", registry_type::kString, std::string("a\0\\\0\0\0", 6)},
        {u"Lunebourg \u00e9", registry_type::kString, std::string("\xE9\0\0\0", 4)},
        {u"\U0001F600 beyond the BMP", registry_type::kString,
         std::string("\x3D\xD8\0\xDE\0\0", 6)},
        {u"name\r\nin two lines", registry_type::kDword, std::string("\x2A\0\0\0", 4)},
        {std::u16string(u"lone \xDC00 in a name"), registry_type::kBinary, std::string("\x01", 1)},
        {u"lone surrogate", registry_type::kString, std::string("\x00\xD8\0\0", 4)},
        {u"odd size", registry_type::kString, std::string("a\0b", 3)},
        {u"empty", registry_type::kString, ""},
        {u"terminator only", registry_type::kString, std::string(2, '\0')},
        {u"quote \" and \\ and \u00e9", registry_type::kString, std::string("\\\0\"\0\0\0", 6)},
        {u"", registry_type::kDword, std::string("\xFF\xFF\xFF\xFF", 4)},
        {u"short dword", registry_type::kDword, std::string("\x01\x02", 2)},
        {u"owner", registry_type::kBinary, std::string(300, '\x5A')},
        {u"nothing", registry_type::kBinary, ""},
        {u"none", registry_type::kNone, std::string("\x07", 1)},
        {u"expand", registry_type::kExpandString, std::string("%\0\0\0", 4)},
        {u"big type", 0x12345678, std::string("\x01", 1)}}},
      {{RegistryRoot::kCurrentUser, u"ControlPanel\\Owner"},
       {{u"Name", registry_type::kString, std::string("J\0o\0\0\0", 6)}}},
      {{RegistryRoot::kCurrentUser, u"Empty [key]"}, {}},
  };
  std::string text;
  std::string problem;
  ASSERT_TRUE(WriteRegedit(keys, &text, &problem)) << problem;
  std::vector<ImportStep> steps;
  ASSERT_TRUE(ReadRegedit(text, &steps, &problem)) << problem << "\n" << text;

  // Each key gives a create step followed by one set step per value, in the order written. A key
  // without values still gives its create step, so empty keys survive the trip.
  std::vector<ImportStep> expected;
  for (const RegeditKey& key : keys) {
    expected.push_back({ImportAction::kCreateKey, key.key, {}});
    for (const Value& value : key.values) {
      expected.push_back({ImportAction::kSetValue, key.key, value});
    }
  }
  EXPECT_EQ(steps, expected) << text;
}

}  // namespace
}  // namespace pelmorand::registry_tool
