// Watches the process whose id it is given for message boxes, as a user in front of the screen
// would: each box of the process is read, written to standard output as "caption: text" and a
// line feed (the line the POSIX layer writes to standard error for the same box), and answered
// OK. Ends with the watched process.
//
//   message_box_watcher PROCESS_ID
//
// Exit codes: 0 the process ended; 2 usage or the process cannot be watched; 3 a box did not go
// when OK was pressed, and the process was ended so that its test fails at once.
#include <windows.h>

#include <cwchar>
#include <string>

#include "tests/message_box_watcher/box_reading.h"

namespace {

// Often enough that a run of many boxes is not slowed much.
constexpr DWORD kLookEveryMs = 10;
// A box answered OK goes at once; far beyond that it is taken as stuck.
constexpr DWORD kDismissBoundMs = 10000;

void WriteOut(const std::string& line) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written,
            nullptr);
}

bool IsGone(HWND box) {
  return !IsWindow(box) || !IsWindowVisible(box);
}

bool WaitUntilGone(HWND box) {
  const ULONGLONG deadline = GetTickCount64() + kDismissBoundMs;
  while (!IsGone(box)) {
    if (GetTickCount64() >= deadline) {
      return false;
    }
    Sleep(1);
  }
  return true;
}

}  // namespace

int wmain(int argumentCount, wchar_t** arguments) {
  if (argumentCount != 2) {
    WriteOut("usage: message_box_watcher PROCESS_ID\n");
    return 2;
  }
  const DWORD processId = static_cast<DWORD>(std::wcstoul(arguments[1], nullptr, 10));
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, processId);
  if (process == nullptr) {
    WriteOut("cannot watch process " + std::to_string(processId) + "\n");
    return 2;
  }
  while (WaitForSingleObject(process, kLookEveryMs) == WAIT_TIMEOUT) {
    HWND box = pelmorand::test::watcher::FindMessageBox(processId);
    if (box == nullptr) {
      continue;
    }
    WriteOut(pelmorand::test::watcher::ReadLine(box, processId));
    pelmorand::test::watcher::PressOk(box);
    if (!WaitUntilGone(box)) {
      WriteOut("the message box did not go when OK was pressed\n");
      TerminateProcess(process, 3);
      CloseHandle(process);
      return 3;
    }
  }
  CloseHandle(process);
  return 0;
}
