#include "platform/error.h"

namespace platform {
namespace {

thread_local uint32_t lastError = error_code::kSuccess;

struct ErrorText {
  uint32_t code;
  const char16_t* text;
};

// Our own wording for the numbers the layer reports, each ended by CR LF as the system's message
// table ends its texts. Sorted by number.
constexpr ErrorText kErrorTexts[] = {
    {error_code::kSuccess, u"The operation completed successfully.\r\n"},
    {error_code::kFileNotFound, u"The system cannot find the file specified.\r\n"},
    {error_code::kPathNotFound, u"The system cannot find the path specified.\r\n"},
    {error_code::kAccessDenied, u"Access is denied.\r\n"},
    {error_code::kInvalidHandle, u"The handle is invalid.\r\n"},
    {error_code::kNotEnoughMemory,
     u"Not enough memory is available to complete the operation.\r\n"},
    {error_code::kWriteFault, u"The device cannot be written to.\r\n"},
    {error_code::kReadFault, u"The device cannot be read from.\r\n"},
    {error_code::kSharingViolation, u"The file is in use by another process.\r\n"},
    {error_code::kInvalidParameter, u"A parameter is not valid.\r\n"},
    {error_code::kDiskFull, u"There is not enough space on the disk.\r\n"},
    {error_code::kInsufficientBuffer, u"The buffer is too small for the data.\r\n"},
    {error_code::kInvalidName, u"The file name, folder name or volume label is not valid.\r\n"},
    {error_code::kAlreadyExists, u"The file or object already exists.\r\n"},
    {error_code::kMoreData, u"More data is available.\r\n"},
    {error_code::kNoMoreItems, u"There are no more items.\r\n"},
    {error_code::kInvalidWindowHandle, u"The window handle is not valid.\r\n"},
    {error_code::kCannotFindWindowClass, u"The window class does not exist.\r\n"},
    {error_code::kClassAlreadyExists, u"The window class already exists.\r\n"},
    {error_code::kResourceNameNotFound, u"The resource name cannot be found.\r\n"},
    {error_code::kInternetTimeout, u"The operation timed out.\r\n"},
    {error_code::kInternetInternalError,
     u"An internal error occurred in the Internet service.\r\n"},
    {error_code::kInternetInvalidUrl, u"The URL is not valid.\r\n"},
    {error_code::kInternetNameNotResolved, u"The server name could not be resolved.\r\n"},
    {error_code::kInternetInvalidOption, u"The Internet option is not known.\r\n"},
    {error_code::kInternetBadOptionLength,
     u"The length of the Internet option's value is not right.\r\n"},
    {error_code::kInternetIncorrectHandleType,
     u"The Internet handle is not of the right type for the operation.\r\n"},
    {error_code::kInternetIncorrectHandleState,
     u"The Internet handle is not in the right state for the operation.\r\n"},
    {error_code::kInternetCannotConnect, u"A connection with the server could not be made.\r\n"},
    {error_code::kInternetConnectionAborted, u"The connection with the server was ended.\r\n"},
    {error_code::kInternetConnectionReset, u"The connection with the server was reset.\r\n"},
    {error_code::kHttpHeaderNotFound, u"The requested header was not found.\r\n"},
    {error_code::kHttpInvalidServerResponse, u"The server response could not be read.\r\n"},
    {error_code::kHttpHeaderAlreadyExists, u"The header is already in the request.\r\n"},
    {error_code::kInternetDecodingFailed, u"The content of the answer could not be decoded.\r\n"},
};

}  // namespace

uint32_t LastError() {
  return lastError;
}

void SetLastError(uint32_t code) {
  lastError = code;
}

std::u16string SystemErrorText(uint32_t code) {
  for (const ErrorText& entry : kErrorTexts) {
    if (entry.code == code) {
      return entry.text;
    }
  }
  return std::u16string();
}

}  // namespace platform
