#include <gtest/gtest.h>

#include <thread>

#include "platform/error.h"

namespace platform {
namespace {

TEST(LastError, IsKeptPerThread) {
  SetLastError(error_code::kAccessDenied);
  uint32_t seenByOtherThread = 1;
  uint32_t setByOtherThread = 0;
  std::thread other([&] {
    seenByOtherThread = LastError();
    SetLastError(error_code::kDiskFull);
    setByOtherThread = LastError();
  });
  other.join();
  EXPECT_EQ(seenByOtherThread, error_code::kSuccess);
  EXPECT_EQ(setByOtherThread, error_code::kDiskFull);
  EXPECT_EQ(LastError(), error_code::kAccessDenied);
}

TEST(SystemErrorText, EveryNumberTheLayerReportsHasOneLineEndedByCrLf) {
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
  for (uint32_t code : codes) {
    SCOPED_TRACE(code);
    std::u16string text = SystemErrorText(code);
    ASSERT_GT(text.size(), 3u);
    EXPECT_EQ(text.substr(text.size() - 2), u"\r\n");
    EXPECT_EQ(text.find_first_of(u"\r\n"), text.size() - 2);
  }
}

TEST(SystemErrorText, KnownNumberGivesItsTextAndUnknownNothing) {
  EXPECT_EQ(SystemErrorText(error_code::kFileNotFound),
            u"The system cannot find the file specified.\r\n");
  EXPECT_EQ(SystemErrorText(1), u"");
  EXPECT_EQ(SystemErrorText(0xFFFFFFFF), u"");
}

}  // namespace
}  // namespace platform
