#include "state/token_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "state/program_files.h"
#include "state/tests/test_support.h"

namespace pelmorand {
namespace {

using test_support::TemporaryFolder;
using test_support::Text;

// Reads `count` tokens from `bytes`, as the request builders read one file.
std::vector<std::u16string> ReadTokens(const std::string& bytes, char16_t delimiter, int count) {
  size_t position = 0;
  const auto nextByte = [&](uint8_t& byte) {
    if (position == bytes.size()) {
      return false;
    }
    byte = static_cast<uint8_t>(bytes[position++]);
    return true;
  };
  std::vector<std::u16string> tokens;
  for (int i = 0; i < count; ++i) {
    tokens.push_back(Text(ReadTokenFrom(nextByte, delimiter)));
  }
  return tokens;
}

struct TokenCase {
  const char* what;
  std::string bytes;
  char16_t delimiter;
  std::vector<std::u16string> expected;
};

TEST(ReadTokenFromTest, FollowsTheDelimiterRules) {
  const std::vector<TokenCase> cases = {
      {"delimiter first in a call is skipped", "a##b", u'#', {u"a", u"b", u""}},
      {"only the first byte is skipped", "a###b", u'#', {u"a", u"", u"b"}},
      {"end of file gives empty tokens", "x#y#z", u'#', {u"x", u"y", u"z", u"", u""}},
      {"host and path with a final star", "guide.example*/upd*", u'*', {u"guide.example", u"/upd"}},
      {"host and path without it", "guide.example*/upd", u'*', {u"guide.example", u"/upd"}},
      {"leading star", "*guide.example*/upd*", u'*', {u"guide.example", u"/upd"}},
      {"empty file", "", u'*', {u"", u""}},
      {"final line feed kept", "guide.example*/upd\n", u'*', {u"guide.example", u"/upd\n"}},
      {"spaces and line ends are ordinary", " a b\r\n#c", u'#', {u" a b\r\n", u"c"}},
      {"zero byte ends the token text", std::string("ab\0c#d", 6), u'#', {u"ab", u"d"}},
  };
  for (const TokenCase& token : cases) {
    SCOPED_TRACE(token.what);
    EXPECT_EQ(ReadTokens(token.bytes, token.delimiter, static_cast<int>(token.expected.size())),
              token.expected);
  }
}

TEST(ReadTokenFromTest, BytesAreWidenedAsWindows1252) {
  EXPECT_EQ(ReadTokens("Z\xFCrich \x80\x93#", u'#', 1),
            std::vector<std::u16string>{u"Z\u00FCrich \u20AC\u201C"});
}

TEST(ReadTokenFromTest, LongestTokenIsReturnedWhole) {
  const std::string longest(kLongestToken, 'c');
  EXPECT_EQ(ReadTokens(longest + "#next", u'#', 2),
            (std::vector<std::u16string>{std::u16string(kLongestToken, u'c'), u"next"}));
}

TEST(ReadTokenFromTest, LongerTokenIsCutAndTheNextStillFollowsItsDelimiter) {
  const std::string longer(kLongestToken + 200, 'c');
  EXPECT_EQ(ReadTokens(longer + "#next", u'#', 2),
            (std::vector<std::u16string>{std::u16string(kLongestToken, u'c'), u"next"}));
}

TEST(ReadTokenTest, SuccessiveCallsContinueWhereTheLastStopped) {
  TemporaryFolder folder;
  folder.WriteBytes("updc.lst", "Rome#Oslo##Lima");

  const platform::FileHandle file = OpenProgramFileIn(folder.Folder(), kCityListFile);
  ASSERT_NE(file, platform::kInvalidFileHandle);
  std::vector<std::u16string> tokens;
  for (int i = 0; i < 5; ++i) {
    tokens.push_back(Text(ReadToken(file, u'#')));
  }
  platform::CloseFile(file);
  EXPECT_EQ(tokens, (std::vector<std::u16string>{u"Rome", u"Oslo", u"Lima", u"", u""}));
}

TEST(ReadTokenTest, LeavesTheFileJustAfterTheDelimiter) {
  TemporaryFolder folder;
  folder.WriteBytes("adrs.cfg", "host*path*rest");

  const platform::FileHandle file = OpenProgramFileIn(folder.Folder(), kServerAddressFile);
  ASSERT_NE(file, platform::kInvalidFileHandle);
  ReadToken(file, u'*');
  char next = 0;
  uint32_t bytesRead = 0;
  EXPECT_TRUE(platform::ReadFromFile(file, &next, 1, &bytesRead));
  EXPECT_EQ(next, 'p');
  platform::CloseFile(file);
}

// Far more than the platform reads ahead at once, so that tokens straddle its reads.
TEST(ReadTokenTest, ALongFileGivesEveryTokenInOrder) {
  TemporaryFolder folder;
  std::string bytes;
  std::vector<std::u16string> expected;
  for (int i = 0; i < 30000; ++i) {
    const std::string city = "City " + std::to_string(i * 7919 % 100003);
    bytes += city + "#";
    expected.emplace_back(city.begin(), city.end());
  }
  folder.WriteBytes("updc.lst", bytes);

  const platform::FileHandle file = OpenProgramFileIn(folder.Folder(), kCityListFile);
  ASSERT_NE(file, platform::kInvalidFileHandle);
  std::vector<std::u16string> tokens;
  for (size_t i = 0; i < expected.size(); ++i) {
    tokens.push_back(Text(ReadToken(file, u'#')));
  }
  EXPECT_EQ(Text(ReadToken(file, u'#')), u"");
  platform::CloseFile(file);
  EXPECT_TRUE(tokens == expected);
}

}  // namespace
}  // namespace pelmorand
