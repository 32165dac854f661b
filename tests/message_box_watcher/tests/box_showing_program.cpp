// A program that shows message boxes the way a test of the watcher needs them:
//   box_showing_program owned     two boxes in turn, owned by a window of its own
//   box_showing_program unowned   one box without an owner
//   box_showing_program stuck     a dialog-class window that OK does not close
//   box_showing_program none      no box at all
#include <windows.h>

#include <cwchar>

namespace {

HWND OwnerWindow() {
  return CreateWindowExW(0, L"Static", L"owner", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                         nullptr, nullptr);
}

// The dialog class's own window procedure ends nothing by itself: without a dialog procedure of
// the program's, pressing OK leaves the window where it is. It is shown only once its text is in
// place, as a message box is, so that the watcher never finds it half made.
int ShowStuckDialog() {
  HWND dialog = CreateWindowExW(0, L"#32770", L"Stuck", WS_POPUP | WS_CAPTION, 0, 0, 200, 100,
                                OwnerWindow(), nullptr, nullptr, nullptr);
  CreateWindowExW(0, L"Static", L"OK does not close this", WS_CHILD | WS_VISIBLE, 0, 0, 180, 20,
                  dialog, nullptr, nullptr, nullptr);
  ShowWindow(dialog, SW_SHOW);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    DispatchMessageW(&message);
  }
  return 0;
}

}  // namespace

int wmain(int argumentCount, wchar_t** arguments) {
  const wchar_t* role = argumentCount == 2 ? arguments[1] : L"";
  if (std::wcscmp(role, L"owned") == 0) {
    HWND owner = OwnerWindow();
    MessageBoxW(owner, L"First text", L"Lunebourg \u00e9", MB_OK | MB_ICONEXCLAMATION);
    MessageBoxW(owner, L"Line one.\n\nLine two", L"Second", MB_OK | MB_ICONHAND);
    return 0;
  }
  if (std::wcscmp(role, L"unowned") == 0) {
    MessageBoxW(nullptr, L"Alone", L"Nobody's", MB_OK);
    return 0;
  }
  if (std::wcscmp(role, L"stuck") == 0) {
    return ShowStuckDialog();
  }
  return std::wcscmp(role, L"none") == 0 ? 0 : 2;
}
