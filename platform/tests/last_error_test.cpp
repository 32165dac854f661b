// Runs against both platform layers: the last error is kept per thread and every number the
// layers report has its one-line text.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <span>
#include <string>
#include <thread>

#include "platform/error.h"
#include "platform/tests/per_platform.h"

namespace platform {
namespace {

// Starting, waiting for and ending a thread are system calls that may set the last error
// themselves, so the threads take turns on atomics alone while the numbers are compared.
TEST(LastError, IsKeptPerThread) {
  std::atomic<bool> mainHasSet = false;
  std::atomic<bool> otherHasSet = false;
  uint32_t seenByOtherThread = 1;
  uint32_t setByOtherThread = 0;
  std::thread other([&] {
    SetLastError(error_code::kSuccess);
    while (!mainHasSet) {
    }
    seenByOtherThread = LastError();
    SetLastError(error_code::kDiskFull);
    setByOtherThread = LastError();
    otherHasSet = true;
  });
  SetLastError(error_code::kAccessDenied);
  mainHasSet = true;
  while (!otherHasSet) {
  }
  const uint32_t seenByMainThread = LastError();
  other.join();
  EXPECT_EQ(seenByOtherThread, error_code::kSuccess);
  EXPECT_EQ(setByOtherThread, error_code::kDiskFull);
  EXPECT_EQ(seenByMainThread, error_code::kAccessDenied);
}

// Wine's WinINet has no text for these internet numbers; Windows and POSIX have one for each.
constexpr uint32_t kWithoutTextUnderWine[] = {
    error_code::kInternetIncorrectHandleType, error_code::kInternetIncorrectHandleState,
    error_code::kInternetConnectionReset,     error_code::kHttpHeaderNotFound,
    error_code::kHttpInvalidServerResponse,   error_code::kHttpHeaderAlreadyExists};
constexpr tests::PerPlatform<std::span<const uint32_t>> kWithoutText{
    .posix = {}, .win32 = kWithoutTextUnderWine};

// System numbers come from the system's message table, internet numbers from WinINet's: each
// its own one-line text.
TEST(SystemErrorText, EveryNumberTheLayerReportsHasItsOwnLineEndedByCrLf) {
  using namespace error_code;
  const uint32_t codes[] = {kSuccess,
                            kFileNotFound,
                            kPathNotFound,
                            kAccessDenied,
                            kInvalidHandle,
                            kNotEnoughMemory,
                            kWriteFault,
                            kReadFault,
                            kSharingViolation,
                            kInvalidParameter,
                            kDiskFull,
                            kInsufficientBuffer,
                            kInvalidName,
                            kAlreadyExists,
                            kMoreData,
                            kNoMoreItems,
                            kResourceNameNotFound,
                            kInvalidWindowHandle,
                            kCannotFindWindowClass,
                            kClassAlreadyExists,
                            kInternetTimeout,
                            kInternetInternalError,
                            kInternetInvalidUrl,
                            kInternetNameNotResolved,
                            kInternetIncorrectHandleType,
                            kInternetIncorrectHandleState,
                            kInternetCannotConnect,
                            kInternetConnectionAborted,
                            kInternetConnectionReset,
                            kHttpHeaderNotFound,
                            kHttpInvalidServerResponse,
                            kHttpHeaderAlreadyExists};
  std::set<std::u16string> texts;
  size_t withText = 0;
  for (uint32_t code : codes) {
    SCOPED_TRACE(code);
    const std::u16string text = SystemErrorText(code);
    if (std::ranges::find(kWithoutText.here(), code) != kWithoutText.here().end()) {
      EXPECT_EQ(text, u"");
      continue;
    }
    ++withText;
    ASSERT_GT(text.size(), 3u);
    EXPECT_EQ(text.substr(text.size() - 2), u"\r\n");
    EXPECT_EQ(text.find_first_of(u"\r\n"), text.size() - 2);
    texts.insert(text);
  }
  EXPECT_EQ(texts.size(), withText);
}

TEST(SystemErrorText, KnownNumberGivesItsTextAndKeepsTheLastError) {
  // POSIX words it as Windows does; Wine has its own wording.
  constexpr tests::PerPlatform<const char16_t*> kFileNotFoundText{
      .posix = u"The system cannot find the file specified.\r\n", .win32 = u"File not found.\r\n"};
  SetLastError(error_code::kInternetCannotConnect);
  const std::u16string text = SystemErrorText(error_code::kFileNotFound);
  const uint32_t lastError = LastError();
  EXPECT_EQ(text, kFileNotFoundText.here());
  EXPECT_EQ(lastError, error_code::kInternetCannotConnect);
}

TEST(SystemErrorText, UnknownNumberGivesNothingAndKeepsTheLastError) {
  for (uint32_t code : {0xFFFFFFFFu, 12174u}) {
    SCOPED_TRACE(code);
    SetLastError(error_code::kDiskFull);
    const std::u16string text = SystemErrorText(code);
    const uint32_t lastError = LastError();
    EXPECT_EQ(text, u"");
    EXPECT_EQ(lastError, error_code::kDiskFull);
  }
}

// POSIX has texts only for the numbers the layer reports; the system has one for every number of
// its message table.
TEST(SystemErrorText, NumberTheLayerNeverReportsHasTheSystemsTextOnly) {
  constexpr tests::PerPlatform<const char16_t*> kInvalidFunction{.posix = u"",
                                                                 .win32 = u"Invalid function.\r\n"};
  EXPECT_EQ(SystemErrorText(1), kInvalidFunction.here());
}

}  // namespace
}  // namespace platform
