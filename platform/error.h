// The calling thread's last-error number and the texts of those numbers, with the values the
// Windows platform uses, so that messages show the numbers a user of the original would see.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

namespace error_code {
inline constexpr uint32_t kSuccess = 0;
inline constexpr uint32_t kFileNotFound = 2;
inline constexpr uint32_t kPathNotFound = 3;
inline constexpr uint32_t kAccessDenied = 5;
inline constexpr uint32_t kInvalidHandle = 6;
inline constexpr uint32_t kNotEnoughMemory = 8;
inline constexpr uint32_t kWriteFault = 29;
inline constexpr uint32_t kReadFault = 30;
inline constexpr uint32_t kSharingViolation = 32;
inline constexpr uint32_t kFileExists = 80;
inline constexpr uint32_t kInvalidParameter = 87;
inline constexpr uint32_t kDiskFull = 112;
inline constexpr uint32_t kInsufficientBuffer = 122;
inline constexpr uint32_t kInvalidName = 123;
inline constexpr uint32_t kAlreadyExists = 183;
inline constexpr uint32_t kMoreData = 234;
inline constexpr uint32_t kNoMoreItems = 259;
inline constexpr uint32_t kResourceNameNotFound = 1814;
inline constexpr uint32_t kInvalidWindowHandle = 1400;
inline constexpr uint32_t kCannotFindWindowClass = 1407;
inline constexpr uint32_t kClassAlreadyExists = 1410;
inline constexpr uint32_t kInternetTimeout = 12002;
inline constexpr uint32_t kInternetInternalError = 12004;
inline constexpr uint32_t kInternetInvalidUrl = 12005;
inline constexpr uint32_t kInternetNameNotResolved = 12007;
inline constexpr uint32_t kInternetInvalidOption = 12009;
inline constexpr uint32_t kInternetBadOptionLength = 12010;
inline constexpr uint32_t kInternetIncorrectHandleType = 12018;
inline constexpr uint32_t kInternetIncorrectHandleState = 12019;
inline constexpr uint32_t kInternetCannotConnect = 12029;
inline constexpr uint32_t kInternetConnectionAborted = 12030;
inline constexpr uint32_t kInternetConnectionReset = 12031;
inline constexpr uint32_t kInternetSecCertDateInvalid = 12037;
inline constexpr uint32_t kInternetSecCertCnInvalid = 12038;
inline constexpr uint32_t kInternetInvalidCa = 12045;
inline constexpr uint32_t kInternetSecCertRevFailed = 12057;
inline constexpr uint32_t kInternetSecCertRevoked = 12170;
inline constexpr uint32_t kHttpHeaderNotFound = 12150;
inline constexpr uint32_t kHttpInvalidServerResponse = 12152;
inline constexpr uint32_t kHttpHeaderAlreadyExists = 12155;
inline constexpr uint32_t kInternetSecurityChannelError = 12157;
inline constexpr uint32_t kInternetDecodingFailed = 12175;
}  // namespace error_code

// Per thread, as the Windows platform keeps it.
uint32_t LastError();
void SetLastError(uint32_t code);

// The system's message text for an error number, a line break (CR LF) at its end included;
// empty when the system has no text for it.
std::u16string SystemErrorText(uint32_t code);

}  // namespace platform
