/*
 * Finds a process's dialog by enumerating windows with callbacks that write their hit through the
 * LPARAM and return FALSE to stop at the first match. FindMessageBox supplies the handle that
 * ReadLine and PressOk work on, or null when nothing matched. No state outlives a call, so a box
 * that is still visible is found again by the next search.
 */
#include "tests/message_box_watcher/box_reading.h"

#include "tests/support/win32/windows_text.h"

namespace pelmorand::test::watcher {
namespace {

constexpr wchar_t kDialogClass[] = L"#32770";

struct Search {
  DWORD processId;
  HWND found;
};

DWORD ProcessOf(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process;
}

bool HasClass(HWND window, const wchar_t* wanted) {
  wchar_t name[32] = {};
  return GetClassNameW(window, name, 32) > 0 && lstrcmpiW(name, wanted) == 0;
}

std::wstring TextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  // One extra character leaves room for the terminating null, which the resize below drops: a text
  // of 5 is read into 6 and cut back to 5.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<size_t>(copied < 0 ? 0 : copied));
  return text;
}

BOOL CALLBACK FindVisibleDialog(HWND window, LPARAM into) {
  auto& search = *reinterpret_cast<Search*>(into);
  if (ProcessOf(window) == search.processId && IsWindowVisible(window) &&
      HasClass(window, kDialogClass)) {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

// The message's static control: the box's other static holds its icon.
BOOL CALLBACK FindTextControl(HWND control, LPARAM into) {
  // The mask keeps only the static's type bits, so other style flags cannot disguise an icon.
  if (HasClass(control, L"Static") &&
      (GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) {
    *reinterpret_cast<HWND*>(into) = control;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

HWND FindMessageBox(DWORD processId) {
  Search search{processId, nullptr};
  EnumWindows(FindVisibleDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string ReadLine(HWND box, DWORD processId) {
  HWND textControl = nullptr;
  EnumChildWindows(box, FindTextControl, reinterpret_cast<LPARAM>(&textControl));
  const std::wstring text = textControl == nullptr ? L"" : TextOf(textControl);
  HWND owner = GetWindow(box, GW_OWNER);
  const bool ownedByTheProcess = owner != nullptr && ProcessOf(owner) == processId;
  return std::string(ownedByTheProcess ? "" : "(not owned by the process's window) ") +
         Utf8FromWide(TextOf(box)) + ": " + Utf8FromWide(text) + "\n";
}

void PressOk(HWND box) {
  // Posted rather than sent, so the caller does not wait for the box's thread to handle it.
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
}

}  // namespace pelmorand::test::watcher
