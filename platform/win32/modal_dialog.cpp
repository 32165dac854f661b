// One dialog procedure serves every modal dialog; each run's handler reaches it through the run
// record, which the dialog keeps in its own slot from its first message on.
#include "platform/error.h"
#include "platform/win32/window_system.h"

namespace platform {
namespace {

struct DialogRun {
  MessageHandler handler = nullptr;
  HWND dialog = nullptr;
  bool ended = false;
  int32_t endCode = 0;
  DialogRun* outer = nullptr;
};

// The modal dialogs of this thread, innermost first; only the innermost can still be waiting
// for its window.
thread_local DialogRun* innermostRun = nullptr;

DialogRun* RunOfDialog(HWND dialog) {
  for (DialogRun* run = innermostRun; run != nullptr; run = run->outer) {
    if (run->dialog == dialog) {
      return run;
    }
  }
  return nullptr;
}

// Messages whose answer is the dialog procedure's own return value rather than the message
// result slot.
bool AnswersDirectly(UINT id) {
  return id == WM_INITDIALOG || id == WM_COMPAREITEM || id == WM_VKEYTOITEM ||
         id == WM_CHARTOITEM || id == WM_QUERYDRAGICON ||
         (id >= WM_CTLCOLORMSGBOX && id <= WM_CTLCOLORSTATIC);
}

INT_PTR CALLBACK DialogProcedure(HWND dialog, UINT id, WPARAM first, LPARAM second) {
  const win32::HandlerCall call(dialog, id);
  if (call.repeatsDestruction()) {
    return TRUE;
  }
  auto* run = reinterpret_cast<DialogRun*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (run == nullptr) {
    run = innermostRun;
    if (run == nullptr || run->dialog != nullptr) {
      return FALSE;
    }
    run->dialog = dialog;
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(run));
  }
  const MessageResult result = run->handler(win32::FromHwnd(dialog), id, first, second);
  if (!result.handled) {
    return FALSE;
  }
  if (AnswersDirectly(id)) {
    return result.value;
  }
  SetWindowLongPtrW(dialog, DWLP_MSGRESULT, result.value);
  return TRUE;
}

}  // namespace

int32_t RunModalDialog(ModuleInstance instance, uint32_t templateId, WindowHandle owner,
                       MessageHandler handler, LParam initParameter) {
  if (handler == nullptr) {
    SetLastError(error_code::kInvalidParameter);
    return -1;
  }
  DialogRun run{handler, nullptr, false, 0, innermostRun};
  innermostRun = &run;
  DialogBoxParamW(win32::ModuleOrProgram(instance), MAKEINTRESOURCEW(templateId),
                  win32::ToHwnd(owner), DialogProcedure, initParameter);
  innermostRun = run.outer;
  // The API answers -1 both for a dialog it could not make and for one destroyed during its
  // initialisation; only the first is a failure.
  if (run.dialog == nullptr) {
    return -1;
  }
  return run.ended ? run.endCode : 0;
}

bool EndModalDialog(WindowHandle dialog, int32_t endCode) {
  DialogRun* run = RunOfDialog(win32::ToHwnd(dialog));
  if (run == nullptr || !IsWindow(run->dialog)) {
    SetLastError(error_code::kInvalidWindowHandle);
    return false;
  }
  if (!EndDialog(run->dialog, endCode)) {
    return false;
  }
  run->ended = true;
  run->endCode = endCode;
  return true;
}

}  // namespace platform
