#include "platform/windows.h"

namespace platform {
namespace {

// The size of the record the program passes, which is the only one Windows knows.
constexpr uint32_t kRecordSize = 8;

}  // namespace

// The window manager draws no controls of its own, so there is nothing to register; a record of
// another size is refused, as Windows refuses it.
bool InitCommonControlClasses(uint32_t recordSize, [[maybe_unused]] uint32_t classes) {
  return recordSize == kRecordSize;
}

}  // namespace platform
