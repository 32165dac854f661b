// The wait cursor shown while the update runs.
#pragma once

namespace pelmorand {

// Makes the system's wait cursor current; the cursor it replaces is not kept.
void ShowWaitCursor();
// Leaves no cursor at all, whatever was shown before the wait cursor.
void ClearCursor();

}  // namespace pelmorand
