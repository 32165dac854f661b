// The desktop's part of a box: a modal GTK 3 dialog, when the environment names a display and the
// toolkit can be loaded and opens it within a few seconds.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/posix/message_box_presenter.h"

namespace platform::posix {

// Shows the dialog until it is dismissed: OK. Nothing when no dialog can be shown. While the
// dialog is up, SIGWINCH, which another instance sends to ask this one forward, raises it.
std::optional<int32_t> PresentInGtkDialog(const MessageBoxRequest& request);

}  // namespace platform::posix
