#include "app/update_dialog.h"

#include "app/paint_background.h"
#include "app/run_update.h"
#include "platform/drawing.h"

namespace pelmorand {

platform::MessageResult UpdateDialog::ProcessWindowMessage(platform::WindowHandle window,
                                                           platform::MessageId id,
                                                           platform::WParam first,
                                                           platform::LParam second) {
  switch (id) {
    case platform::message::kInitDialog:
      return {true, RunUpdate(*this, first, second)};
    case platform::message::kDestroy:
      platform::DestroyWindowHandle(FrameWindow);
      return {true, 0};
    case platform::message::kEraseBackground:
      return {true, PaintBackground(*this, reinterpret_cast<platform::DeviceContext>(first))};
    default:
      return ProcessBaseMessage(window, id, first, second);
  }
}

}  // namespace pelmorand
