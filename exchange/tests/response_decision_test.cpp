#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "exchange/response_interpretation.h"

namespace pelmorand {
namespace {

const std::u16string kTryAgain =
    u"Please try again later.\n\nIf the problem persist please contact support.";

const std::u16string kCannotUpdate = u"Cannot Update.\n\nPlease check your Internet Connection.";

struct DecisionCase {
  int32_t status;
  const char16_t* code;
  // Whether the answer carries either of the update server's fields.
  bool fromUpdateServer;
  bool proceed;
  std::u16string message;
  // The number the verdict names; nothing where the last error is shown.
  std::optional<int32_t> number = std::nullopt;
};

class DecisionTest : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(DecisionTest, FirstMatchingRuleDecides) {
  const DecisionCase& row = GetParam();
  const ResponseVerdict verdict =
      DecideResponse(row.status, StringValue(row.code), row.fromUpdateServer);
  EXPECT_EQ(verdict.proceed, row.proceed);
  EXPECT_EQ(std::u16string(verdict.message.View()), row.message);
  EXPECT_EQ(verdict.number, row.number);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DecisionTest,
    ::testing::Values(
        DecisionCase{500, u"1007", true, false, u"Server Error(1007).\n\n" + kTryAgain},
        DecisionCase{500, u"", true, false, u"Server Error().\n\n" + kTryAgain},
        DecisionCase{500, u"12", true, false, u"Server Error(12).\n\n" + kTryAgain},
        DecisionCase{500, u"", false, false, u"Server Error().\n\n" + kTryAgain},
        DecisionCase{200, u"1001", true, false, u"Invalid Request(1001).\n\n" + kTryAgain},
        DecisionCase{200, u"1004", true, false, u"Server Error(1004).\n\n" + kTryAgain},
        DecisionCase{200, u"1006", true, false,
                     u"Requested City not available(1006).\n\nPlease contact support."},
        DecisionCase{200, u"1007", true, false, u"No updates found in the server.(1007)."},
        // A server code keeps its meaning whatever the status.
        DecisionCase{404, u"1007", true, false, u"No updates found in the server.(1007)."},
        DecisionCase{511, u"1006", true, false,
                     u"Requested City not available(1006).\n\nPlease contact support."},
        DecisionCase{511, u"", false, false, kCannotUpdate, 511},
        DecisionCase{511, u"1000", true, false, kCannotUpdate, 511},
        DecisionCase{404, u"", true, false, u"Server Error(404).\n\n" + kTryAgain},
        DecisionCase{404, u"1000", true, false, u"Server Error(404).\n\n" + kTryAgain},
        DecisionCase{503, u"", false, false, u"Server Error(503).\n\n" + kTryAgain},
        DecisionCase{302, u"", false, false, u"Server Error(302).\n\n" + kTryAgain},
        DecisionCase{199, u"", true, false, u"Server Error(199).\n\n" + kTryAgain},
        DecisionCase{300, u"", true, false, u"Server Error(300).\n\n" + kTryAgain},
        // A status that could not be read is no answer of the update server's.
        DecisionCase{0, u"", true, false, u"Server Error(0).\n\n" + kTryAgain},
        DecisionCase{200, u"", false, false, kCannotUpdate, 200},
        DecisionCase{204, u"", false, false, kCannotUpdate, 204},
        DecisionCase{200, u"", true, true, u""}, DecisionCase{200, u"1000", true, true, u""},
        DecisionCase{200, u"100", true, true, u""}, DecisionCase{299, u"", true, true, u""},
        DecisionCase{201, u"1000", true, true, u""}));

struct StoreCase {
  bool present;
  const char16_t* newIdentifier;
  const char16_t* storedIdentifier;
  bool store;
};

class StoreRuleTest : public ::testing::TestWithParam<StoreCase> {};

TEST_P(StoreRuleTest, StoresOnlyAChangedIdentifierTheResponseCarries) {
  const StoreCase& row = GetParam();
  const SessionIdentifierField field{row.present, StringValue(row.newIdentifier)};
  EXPECT_EQ(ShouldStoreSessionIdentifier(field, StringValue(row.storedIdentifier)), row.store);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StoreRuleTest,
    ::testing::Values(StoreCase{true, u"abc", u"", true}, StoreCase{true, u"", u"", true},
                      StoreCase{true, u"", u"abc", true}, StoreCase{true, u"abd", u"abc", true},
                      StoreCase{true, u"ABC", u"abc", true}, StoreCase{true, u"abc", u"abc", false},
                      StoreCase{false, u"", u"abc", false}, StoreCase{false, u"", u"", false}));

}  // namespace
}  // namespace pelmorand
