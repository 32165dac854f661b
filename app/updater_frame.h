// The top-level frame over the work area. Its creation runs the update dialog, and with it the
// whole update; its destruction ends the program.
#pragma once

#include "app/update_dialog.h"
#include "app/window_impl.h"

namespace pelmorand {

// Names the single-instance lock and the frame's window class, so that a second instance can
// find the first one's window.
inline constexpr char16_t kInstanceName[] = u"{wabzend-3C7A0E52-9B14-4D8F-B6E1-05F2A9C4D713}";

class UpdaterFrame : public WindowImpl {
 public:
  platform::MessageResult ProcessWindowMessage(platform::WindowHandle window,
                                               platform::MessageId id, platform::WParam first,
                                               platform::LParam second) override;

  UpdateDialog Dialog;

 protected:
  WindowClassInfo& ClassInfo() const override;
};

}  // namespace pelmorand
