// The current cursor.
#pragma once

#include <cstdint>

namespace platform {

struct CursorObject;
// Null means "no cursor".
using Cursor = CursorObject*;

inline constexpr uint32_t kWaitCursorId = 32514;

// One of the system's cursors by its identifier; null (kResourceNameNotFound) when unknown.
Cursor LoadSystemCursor(uint32_t id);
// Makes `cursor` current and returns the one before it.
Cursor SetCurrentCursor(Cursor cursor);
Cursor CurrentCursor();

}  // namespace platform
