#include <memory>

#include "platform/error.h"
#include "platform/posix/window_manager.h"
#include "platform/windows.h"
#include "resources/resource_table.h"

namespace platform {
namespace {

// The class name dialogs carry, so that no class a program registers can be taken for one.
constexpr char16_t kDialogClassName[] = u"#32770";

// Dialog units of the template's 8-point "System" font are two pixels each way.
constexpr int32_t kPixelsPerDialogUnit = 2;

bool NamesProgramResources(ModuleInstance instance) {
  return instance == nullptr || instance == ProgramModule();
}

std::shared_ptr<posix::WindowRecord> CreateDialogWindow(
    const resources::DialogTemplate& dialogTemplate, WindowHandle owner, MessageHandler handler) {
  auto record = std::make_shared<posix::WindowRecord>();
  record->handler = handler;
  record->isDialog = true;
  record->className = kDialogClassName;
  record->title = dialogTemplate.caption;
  record->owner = owner;
  record->rect =
      Rect{dialogTemplate.x * kPixelsPerDialogUnit, dialogTemplate.y * kPixelsPerDialogUnit,
           (dialogTemplate.x + dialogTemplate.width) * kPixelsPerDialogUnit,
           (dialogTemplate.y + dialogTemplate.height) * kPixelsPerDialogUnit};
  record->style = dialogTemplate.style;
  record->queue = posix::ThisThreadQueue();
  posix::AddWindow(record);
  return record;
}

bool IsRunning(const posix::WindowRecord& dialog) {
  return !dialog.ended && posix::LookUpWindow(dialog.handle) != nullptr;
}

}  // namespace

int32_t RunModalDialog(ModuleInstance instance, uint32_t templateId, WindowHandle owner,
                       MessageHandler handler, LParam initParameter) {
  if (handler == nullptr) {
    SetLastError(error_code::kInvalidParameter);
    return -1;
  }
  const resources::DialogTemplate* dialogTemplate =
      NamesProgramResources(instance) ? resources::FindDialogTemplate(templateId) : nullptr;
  if (dialogTemplate == nullptr) {
    SetLastError(error_code::kResourceNameNotFound);
    return -1;
  }
  if (owner != nullptr && posix::LookUpWindow(owner) == nullptr) {
    SetLastError(error_code::kInvalidWindowHandle);
    return -1;
  }
  const std::shared_ptr<posix::WindowRecord> dialog =
      CreateDialogWindow(*dialogTemplate, owner, handler);
  SendWindowMessage(dialog->handle, message::kInitDialog, 0, initParameter);
  bool shown = false;
  while (IsRunning(*dialog)) {
    // As on Windows, the dialog is shown and made active once its loop first finds nothing to
    // do: what its initialisation posted is handled before.
    if (!shown && dialog->queue->Idle()) {
      dialog->style |= posix::kVisibleStyle;
      posix::MakeActive(dialog->handle);
      shown = true;
    }
    QueuedMessage next;
    if (!NextMessage(&next)) {
      // The quit message belongs to the loop outside; it must still find it.
      PostQuit(static_cast<int32_t>(next.first));
      break;
    }
    DispatchQueuedMessage(next);
  }
  if (posix::LookUpWindow(dialog->handle) != nullptr) {
    DestroyWindowHandle(dialog->handle);
  }
  return dialog->ended ? dialog->endCode : 0;
}

bool EndModalDialog(WindowHandle dialog, int32_t endCode) {
  const std::shared_ptr<posix::WindowRecord> record = posix::LookUpWindow(dialog);
  if (record == nullptr || !record->isDialog) {
    posix::FailForForeignHandle(dialog);
    return false;
  }
  record->ended = true;
  record->endCode = endCode;
  return true;
}

}  // namespace platform
