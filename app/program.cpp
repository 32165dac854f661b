#include "app/program.h"

#include "app/framework_module.h"
#include "app/message_loop.h"
#include "app/updater_frame.h"
#include "platform/device.h"
#include "platform/error.h"
#include "platform/instance.h"
#include "platform/windows.h"

namespace pelmorand {
namespace {

constexpr uint32_t kCommonControlsRecordSize = 8;
constexpr uint32_t kDatePickerAndUpDownClasses = 0x100 | 0x10;
constexpr uint32_t kVisible = 0x10000000;
constexpr char16_t kFrameTitle[] = u"PelmorandUpdater";

int32_t RunFrame() {
  UpdaterFrame frame;
  platform::Rect workArea;
  platform::QueryWorkArea(&workArea);
  // The whole update runs inside this call, in the frame's creation.
  const platform::WindowHandle window = frame.Create(nullptr, workArea, kFrameTitle, kVisible, 0);
  const int32_t exitCode = window == nullptr ? 1 : RunMessageLoop();
  TermFrameworkModule();
  return exitCode;
}

}  // namespace

int32_t RunProgram(platform::ModuleInstance instance) {
  // The name stays taken for the life of this process: the handle is never closed.
  platform::CreateNamedMutex(kInstanceName);
  if (platform::LastError() == platform::error_code::kAlreadyExists) {
    platform::BringToForeground(platform::FindTopLevelWindow(kInstanceName));
    return 0;
  }
  platform::InitCommonControlClasses(kCommonControlsRecordSize, kDatePickerAndUpDownClasses);
  InitFrameworkModule(instance);
  return RunFrame();
}

}  // namespace pelmorand
