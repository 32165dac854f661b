/*
 * Switches the current cursor between the system's wait cursor and none, keeping no state.
 */
#include "app/cursors.h"

#include "platform/cursor.h"

namespace pelmorand {

void ShowWaitCursor() {
  platform::SetCurrentCursor(platform::LoadSystemCursor(platform::kWaitCursorId));
}

void ClearCursor() {
  platform::SetCurrentCursor(nullptr);
}

}  // namespace pelmorand
