#include "platform/cursor.h"

#include <atomic>

#include "platform/error.h"

namespace platform {

struct CursorObject {
  uint32_t id;
};

namespace {

CursorObject waitCursor{kWaitCursorId};
std::atomic<Cursor> currentCursor{nullptr};

}  // namespace

Cursor LoadSystemCursor(uint32_t id) {
  if (id != kWaitCursorId) {
    SetLastError(error_code::kResourceNameNotFound);
    return nullptr;
  }
  return &waitCursor;
}

Cursor SetCurrentCursor(Cursor cursor) {
  if (cursor != nullptr && cursor != &waitCursor) {
    SetLastError(error_code::kInvalidHandle);
    return nullptr;
  }
  return currentCursor.exchange(cursor);
}

Cursor CurrentCursor() {
  return currentCursor.load();
}

}  // namespace platform
