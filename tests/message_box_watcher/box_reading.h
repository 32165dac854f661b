// Finding, reading and answering a process's message boxes through the window system alone.
#pragma once

#include <windows.h>

#include <string>

namespace pelmorand::test::watcher {

// A visible dialog-class window of the process; null when it shows none.
HWND FindMessageBox(DWORD processId);

// "caption: text" and a line feed, in UTF-8. A box not owned by a window of the process is
// marked as such, so that a test expecting the owned box sees the difference.
std::string ReadLine(HWND box, DWORD processId);

// The OK button pressed, as a click on it reaches the box.
void PressOk(HWND box);

}  // namespace pelmorand::test::watcher
