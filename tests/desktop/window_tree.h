// The top-level windows of an X display as its server holds them, read through Xlib as a window
// manager or any other client would read them.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Xlib's connection, declared as Xlib declares it, so that its macros stay out of the tests.
struct _XDisplay;

namespace pelmorand::test {

struct TopLevelWindow {
  unsigned long id = 0;
  std::string title;  // _NET_WM_NAME, else WM_NAME
  pid_t process = 0;  // _NET_WM_PID
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool keptAbove = false;  // _NET_WM_STATE_ABOVE in _NET_WM_STATE
};

class WindowTree {
 public:
  explicit WindowTree(const std::string& displayName);
  ~WindowTree();
  WindowTree(const WindowTree&) = delete;
  WindowTree& operator=(const WindowTree&) = delete;

  bool Connected() const { return display_ != nullptr; }
  int ScreenWidth() const;
  int ScreenHeight() const;

  // The windows on screen, bottom first, in the server's stacking order.
  std::vector<TopLevelWindow> ShownWindows() const;

  // Asks the window to close, as a window manager does when its close button is clicked: the
  // WM_DELETE_WINDOW message of the WM_PROTOCOLS it takes part in.
  void AskToClose(unsigned long window) const;

 private:
  _XDisplay* display_ = nullptr;
};

// The shown windows titled `title`, bottom first.
std::vector<TopLevelWindow> WindowsTitled(const WindowTree& tree, const std::string& title);

}  // namespace pelmorand::test
