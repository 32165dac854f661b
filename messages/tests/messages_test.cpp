#include "messages/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/message_box_recorder.h"
#include "tests/support/owner_window.h"

namespace pelmorand {
namespace {

std::u16string Text(const StringValue& value) {
  return std::u16string(value.View());
}

const std::u16string kTryAgain =
    u"Please try again later.\n\nIf the problem persist please contact support.";

TEST(LoadTextTest, TextsComeFromTheStringTable) {
  EXPECT_EQ(Text(LoadText(text_id::kError)), u"Error!");
  EXPECT_EQ(Text(LoadText(text_id::kCannotReadCities)), u"Can't read update cities data!");
  EXPECT_EQ(Text(LoadText(text_id::kTryAgainLater)), kTryAgain);
}

TEST(LoadTextTest, IdentifierWithoutTextGivesTheEmptyText) {
  const StringValue missing = LoadText(40087);
  ASSERT_NE(missing.Buffer(), nullptr);
  EXPECT_EQ(missing.Length(), 0u);
}

TEST(ExchangeMessageTest, SingleText) {
  EXPECT_EQ(Text(SingleTextMessage(LoadText(text_id::kErrorOpeningRequest))),
            u"Error opening Request");
  EXPECT_EQ(Text(SingleTextMessage(u"InternetReadFile Error")), u"InternetReadFile Error");
}

struct CodeCase {
  const char* what;
  uint32_t firstId;
  std::u16string serverCode;
  uint32_t secondId;
  std::u16string expected;
};

TEST(ExchangeMessageTest, ServerCodeBetweenTwoTexts) {
  const std::vector<CodeCase> cases = {
      {"server error", text_id::kServerError, u"1004", text_id::kTryAgainLater,
       u"Server Error(1004).\n\n" + kTryAgain},
      {"invalid request", text_id::kInvalidRequest, u"1001", text_id::kTryAgainLater,
       u"Invalid Request(1001).\n\n" + kTryAgain},
      {"city not available", text_id::kCityNotAvailable, u"1006", text_id::kContactSupport,
       u"Requested City not available(1006).\n\nPlease contact support."},
      {"short code", text_id::kServerError, u"12", text_id::kTryAgainLater,
       u"Server Error(12).\n\n" + kTryAgain},
      {"no code", text_id::kServerError, u"", text_id::kTryAgainLater,
       u"Server Error().\n\n" + kTryAgain},
  };
  for (const CodeCase& code : cases) {
    SCOPED_TRACE(code.what);
    EXPECT_EQ(
        Text(ServerCodeMessage(code.firstId, StringValue(code.serverCode.c_str()), code.secondId)),
        code.expected);
  }
}

TEST(ExchangeMessageTest, CodeWithoutBufferCountsAsNone) {
  EXPECT_EQ(Text(ServerCodeMessage(text_id::kServerError, StringValue(), text_id::kTryAgainLater)),
            u"Server Error().\n\n" + kTryAgain);
}

TEST(ExchangeMessageTest, NoUpdatesNoticeEndsWithTheCode) {
  EXPECT_EQ(Text(ServerCodeNotice(text_id::kNoUpdatesFound, u"1007")),
            u"No updates found in the server.(1007).");
}

TEST(FinalMessageTextTest, AddsColonSpaceAndSignedNumber) {
  EXPECT_EQ(Text(FinalMessageText(LoadText(text_id::kCannotUpdate), 12029)),
            u"Cannot Update.\n\nPlease check your Internet Connection.: 12029");
  EXPECT_EQ(Text(FinalMessageText(ServerCodeNotice(text_id::kNoUpdatesFound, u"1007"), 0)),
            u"No updates found in the server.(1007).: 0");
  EXPECT_EQ(Text(FinalMessageText(u"Error opening Request", -5)), u"Error opening Request: -5");
}

TEST(FinalMessageTextTest, LongestMessageFitsWhole) {
  const StringValue longest =
      ServerCodeMessage(text_id::kInvalidRequest, u"1001", text_id::kTryAgainLater);
  ASSERT_EQ(longest.Length(), 95u);
  EXPECT_EQ(Text(FinalMessageText(longest, -2147483647 - 1)), Text(longest) + u": -2147483648");
}

TEST(FinalMessageTextTest, StaysWithinItsRoom) {
  const std::u16string tooLong(3000, u'x');
  EXPECT_EQ(Text(FinalMessageText(StringValue(tooLong.c_str()), 7)),
            std::u16string(kMessageRoom - 1, u'x'));
}

TEST(ShowMessageTest, ExchangeFailureShowsTheFinalTextWithItsCaptionAndIcon) {
  test::OwnerWindow owner;
  ASSERT_NE(owner.handle(), nullptr);
  test::MessageBoxRecorder boxes;

  ShowExchangeFailure(owner.handle(), ServerCodeNotice(text_id::kNoUpdatesFound, u"1007"), 183);
  const std::vector<test::ShownMessageBox> shown = boxes.shown();

  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].owner, owner.handle());
  EXPECT_EQ(shown[0].text, u"No updates found in the server.(1007).: 183");
  EXPECT_EQ(shown[0].caption, u"Pelmorand");
  EXPECT_EQ(shown[0].flags, 0x30u);
}

TEST(ShowMessageTest, CityListFailureShowsItsTextWithTheStopIcon) {
  test::OwnerWindow owner;
  ASSERT_NE(owner.handle(), nullptr);
  test::MessageBoxRecorder boxes;

  ShowCityListFailure(owner.handle());
  const std::vector<test::ShownMessageBox> shown = boxes.shown();

  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].owner, owner.handle());
  EXPECT_EQ(shown[0].text, u"Can't read update cities data!");
  EXPECT_EQ(shown[0].caption, u"Error!");
  EXPECT_EQ(shown[0].flags, 0x10u);
}

}  // namespace
}  // namespace pelmorand
