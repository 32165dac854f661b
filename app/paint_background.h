// The dialog's background: a vertical gradient of 30 bands over the work area, darkest at the
// bottom.
#pragma once

#include "platform/drawing.h"
#include "platform/windows.h"

namespace pelmorand {

class UpdateDialog;

// Stores the work area's size in the dialog's WorkAreaSize and paints the bands on `context`,
// sized from the work area, not from the dialog. Returns 0.
platform::LResult PaintBackground(UpdateDialog& dialog, platform::DeviceContext context);

}  // namespace pelmorand
