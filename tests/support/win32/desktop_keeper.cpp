// Under Wine the desktop closes a second after the last program on it ends, and the next program
// that opens a window starts the desktop's process anew. That process inherits the program's
// output and holds it open until the desktop closes again, so whoever reads the output (ctest)
// waits on a program that has long ended. A test run's wine server starts this program first
// and ends it last: it opens the desktop, whose process then inherits this program's output
// (none), and keeps it open all the while.
#include <windows.h>

int main() {
  GetDesktopWindow();
  Sleep(INFINITE);
}
