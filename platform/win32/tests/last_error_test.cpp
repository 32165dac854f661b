#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>

#include "platform/error.h"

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

// System numbers come from the system's message table, internet numbers from WinINet's: each
// its own one-line text.
TEST(SystemErrorText, SystemAndInternetNumbersHaveTheirTexts) {
  using namespace error_code;
  const uint32_t codes[] = {kFileNotFound,
                            kAccessDenied,
                            kSharingViolation,
                            kInsufficientBuffer,
                            kInternetTimeout,
                            kInternetInvalidUrl,
                            kInternetNameNotResolved,
                            kInternetCannotConnect,
                            kInternetConnectionAborted};
  std::set<std::u16string> texts;
  for (uint32_t code : codes) {
    SCOPED_TRACE(code);
    const std::u16string text = SystemErrorText(code);
    ASSERT_GT(text.size(), 3u);
    EXPECT_EQ(text.find_first_of(u"\r\n"), text.size() - 2);
    EXPECT_EQ(text.substr(text.size() - 2), u"\r\n");
    texts.insert(text);
  }
  EXPECT_EQ(texts.size(), std::size(codes));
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

TEST(SystemErrorText, KnownNumberKeepsTheLastError) {
  SetLastError(error_code::kInternetCannotConnect);
  const std::u16string text = SystemErrorText(error_code::kInternetCannotConnect);
  const uint32_t lastError = LastError();
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(lastError, error_code::kInternetCannotConnect);
}

}  // namespace
}  // namespace platform
