#include "platform/cursor.h"

#include <windows.h>

#include "platform/error.h"

namespace platform {
namespace {

HCURSOR ToHcursor(Cursor cursor) {
  return reinterpret_cast<HCURSOR>(cursor);
}

Cursor FromHcursor(HCURSOR cursor) {
  return reinterpret_cast<Cursor>(cursor);
}

}  // namespace

Cursor LoadSystemCursor(uint32_t id) {
  const HCURSOR cursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(id));
  // Systems differ in how they tell an unknown cursor (a missing resource type or name); the
  // program is told one way.
  if (cursor == nullptr) {
    SetLastError(error_code::kResourceNameNotFound);
  }
  return FromHcursor(cursor);
}

Cursor SetCurrentCursor(Cursor cursor) {
  return FromHcursor(SetCursor(ToHcursor(cursor)));
}

Cursor CurrentCursor() {
  return FromHcursor(GetCursor());
}

}  // namespace platform
