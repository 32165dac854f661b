// The desktop's presenter: a modal GTK 3 dialog, when the environment names a display and the
// toolkit can be loaded and opens it.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/posix/message_box_presenter.h"

namespace platform::posix {

// Writes the box's line to `lineOutput`, as the terminal's presenter does, so that logs keep it,
// then shows the dialog until it is dismissed: OK. Nothing, and nothing written, when no dialog
// can be shown. While the dialog is up, SIGWINCH, which another instance sends to ask this one
// forward, raises it.
std::optional<int32_t> PresentInGtkDialog(const MessageBoxRequest& request, int lineOutput);

}  // namespace platform::posix
