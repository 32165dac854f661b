#include <gtest/gtest.h>

#include <string>

#include "exchange/response_interpretation.h"

namespace pelmorand {
namespace {

const std::u16string kTryAgain =
    u"Please try again later.\n\nIf the problem persist please contact support.";

struct DecisionCase {
  int32_t status;
  const char16_t* code;
  bool proceed;
  std::u16string message;
};

class DecisionTest : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(DecisionTest, StatusDecidesBeforeTheCode) {
  const DecisionCase& row = GetParam();
  const ResponseVerdict verdict = DecideResponse(row.status, StringValue(row.code));
  EXPECT_EQ(verdict.proceed, row.proceed);
  EXPECT_EQ(std::u16string(verdict.message.View()), row.message);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DecisionTest,
    ::testing::Values(DecisionCase{500, u"1007", false, u"Server Error(1007).\n\n" + kTryAgain},
                      DecisionCase{500, u"", false, u"Server Error().\n\n" + kTryAgain},
                      DecisionCase{500, u"12", false, u"Server Error(12).\n\n" + kTryAgain},
                      DecisionCase{200, u"1001", false, u"Invalid Request(1001).\n\n" + kTryAgain},
                      DecisionCase{200, u"1004", false, u"Server Error(1004).\n\n" + kTryAgain},
                      DecisionCase{
                          200, u"1006", false,
                          u"Requested City not available(1006).\n\nPlease contact support."},
                      DecisionCase{200, u"1007", false, u"No updates found in the server.(1007)."},
                      DecisionCase{404, u"1007", false, u"No updates found in the server.(1007)."},
                      DecisionCase{200, u"", true, u""}, DecisionCase{200, u"1000", true, u""},
                      DecisionCase{200, u"100", true, u""}, DecisionCase{404, u"", true, u""},
                      DecisionCase{0, u"", true, u""}));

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
