#include "app/updater_frame.h"

namespace pelmorand {
namespace {

constexpr uint32_t kRedrawOnResize = 0x0001 | 0x0002;
// System colour 6, as the class record names it, painted when a window of the class is erased.
constexpr uintptr_t kBackgroundSystemColour = 6;

}  // namespace

WindowClassInfo& UpdaterFrame::ClassInfo() const {
  static WindowClassInfo info = [] {
    WindowClassInfo record;
    record.record.style = kRedrawOnResize;
    record.record.background = platform::kSystemColourBackground | kBackgroundSystemColour;
    record.record.className = kInstanceName;
    return record;
  }();
  return info;
}

platform::MessageResult UpdaterFrame::ProcessWindowMessage(platform::WindowHandle window,
                                                           platform::MessageId id, platform::WParam,
                                                           platform::LParam) {
  switch (id) {
    case platform::message::kCreate:
      Dialog.FrameWindow = window;
      Dialog.DoModal(platform::ActiveWindow());
      return {true, 0};
    case platform::message::kDestroy:
      platform::PostQuit(0);
      return {true, 0};
    default:
      return {};
  }
}

}  // namespace pelmorand
