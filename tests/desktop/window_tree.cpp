#include "tests/desktop/window_tree.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

namespace pelmorand::test {
namespace {

XErrorHandler previousErrorHandler = nullptr;

// A window may be destroyed between listing the tree and reading it (GTK makes and drops helper
// windows while it starts); Xlib's default handler would end the test process for that. The
// calls that meet such a window report failure and the window is passed over.
int IgnoreVanishedWindows(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow) {
    return 0;
  }
  return previousErrorHandler != nullptr ? previousErrorHandler(display, error) : 0;
}

// The property's items, each `itemSize` bytes as Xlib hands them (32-bit items in longs).
std::vector<unsigned char> Property(Display* display, Window window, const char* name, Atom type,
                                    size_t itemSize) {
  Atom actualType = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  const Atom property = XInternAtom(display, name, False);
  if (XGetWindowProperty(display, window, property, 0, 1 << 16, False, type, &actualType, &format,
                         &items, &remaining, &data) != Success ||
      data == nullptr) {
    return {};
  }
  std::vector<unsigned char> bytes(data, data + items * itemSize);
  XFree(data);
  return actualType == type ? bytes : std::vector<unsigned char>{};
}

std::string Title(Display* display, Window window) {
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  std::vector<unsigned char> title = Property(display, window, "_NET_WM_NAME", utf8, 1);
  if (title.empty()) {
    title = Property(display, window, "WM_NAME", XA_STRING, 1);
  }
  return std::string(title.begin(), title.end());
}

std::vector<long> Numbers(Display* display, Window window, const char* name, Atom type) {
  const std::vector<unsigned char> bytes = Property(display, window, name, type, sizeof(long));
  std::vector<long> numbers(bytes.size() / sizeof(long));
  std::copy(bytes.begin(), bytes.end(), reinterpret_cast<unsigned char*>(numbers.data()));
  return numbers;
}

}  // namespace

WindowTree::WindowTree(const std::string& displayName)
    : display_(XOpenDisplay(displayName.c_str())) {
  const XErrorHandler replaced = XSetErrorHandler(IgnoreVanishedWindows);
  if (replaced != IgnoreVanishedWindows) {
    previousErrorHandler = replaced;
  }
}

WindowTree::~WindowTree() {
  if (display_ != nullptr) {
    XCloseDisplay(display_);
  }
}

int WindowTree::ScreenWidth() const {
  return DisplayWidth(display_, DefaultScreen(display_));
}

int WindowTree::ScreenHeight() const {
  return DisplayHeight(display_, DefaultScreen(display_));
}

std::vector<TopLevelWindow> WindowTree::ShownWindows() const {
  std::vector<TopLevelWindow> shown;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) == 0) {
    return shown;
  }
  const Atom above = XInternAtom(display_, "_NET_WM_STATE_ABOVE", False);
  for (unsigned int index = 0; index < count; ++index) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, children[index], &attributes) == 0 ||
        attributes.map_state != IsViewable) {
      continue;
    }
    TopLevelWindow window;
    window.id = children[index];
    window.title = Title(display_, children[index]);
    const std::vector<long> process =
        Numbers(display_, children[index], "_NET_WM_PID", XA_CARDINAL);
    window.process = process.empty() ? 0 : static_cast<pid_t>(process[0]);
    window.x = attributes.x;
    window.y = attributes.y;
    window.width = attributes.width;
    window.height = attributes.height;
    const std::vector<long> states = Numbers(display_, children[index], "_NET_WM_STATE", XA_ATOM);
    window.keptAbove =
        std::find(states.begin(), states.end(), static_cast<long>(above)) != states.end();
    shown.push_back(window);
  }
  XFree(children);
  return shown;
}

void WindowTree::AskToClose(unsigned long window) const {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window, False, NoEventMask, &event);
  XFlush(display_);
}

std::vector<TopLevelWindow> WindowsTitled(const WindowTree& tree, const std::string& title) {
  std::vector<TopLevelWindow> titled;
  for (const TopLevelWindow& window : tree.ShownWindows()) {
    if (window.title == title) {
      titled.push_back(window);
    }
  }
  return titled;
}

}  // namespace pelmorand::test
