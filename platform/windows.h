// The window manager: window classes, windows, their messages, the thread's message queue and
// modal dialogs run from the program's dialog templates.
#pragma once

#include <cstdint>

#include "platform/basic_types.h"

namespace platform {

using MessageId = uint32_t;
using WParam = uintptr_t;
using LParam = intptr_t;
using LResult = intptr_t;

namespace message {
inline constexpr MessageId kCreate = 0x0001;
inline constexpr MessageId kDestroy = 0x0002;
inline constexpr MessageId kClose = 0x0010;
inline constexpr MessageId kQuit = 0x0012;
inline constexpr MessageId kEraseBackground = 0x0014;
inline constexpr MessageId kInitDialog = 0x0110;
inline constexpr MessageId kCommand = 0x0111;
}  // namespace message

// What a handler answers: whether it handled the message, and the result it gives.
struct MessageResult {
  bool handled = false;
  LResult value = 0;
};

// Receives every message of the windows of a class, or of a dialog. Messages it leaves
// unhandled get the default processing of a window or of a dialog.
using MessageHandler = MessageResult (*)(WindowHandle window, MessageId id, WParam first,
                                         LParam second);

struct WindowClass {
  uint32_t style = 0;
  MessageHandler handler = nullptr;
  int32_t classExtraBytes = 0;
  int32_t windowExtraBytes = 0;
  ModuleInstance instance = nullptr;
  const void* icon = nullptr;
  const void* cursor = nullptr;
  // A brush, or a system colour index + 1 combined with kSystemColourBackground.
  uintptr_t background = 0;
  const char16_t* menuName = nullptr;
  const char16_t* className = nullptr;
};
inline constexpr uintptr_t kSystemColourBackground = 0x40000000;

// Fails with kClassAlreadyExists for a name already registered in this process.
bool RegisterWindowClass(const WindowClass& windowClass);

// Sent with message::kCreate, as its second parameter, to a window's handler.
struct CreationInfo {
  void* creationParameter = nullptr;
  WindowHandle parent = nullptr;
  Rect rect;
  uint32_t style = 0;
  const char16_t* title = nullptr;
  const char16_t* className = nullptr;
};

// Creates a window and sends it message::kCreate before returning. A handler answering -1
// fails the creation (null, the window destroyed). A window destroyed by its own creation handler
// is still reported by its (no longer valid) handle.
WindowHandle CreateWindowOfClass(const char16_t* className, const char16_t* title, uint32_t style,
                                 uint32_t extendedStyle, const Rect& rect, WindowHandle parent,
                                 ModuleInstance instance, void* creationParameter);

// Sends message::kDestroy to the window, after destroying the windows it owns; a window already
// being destroyed is left alone. Fails with kInvalidWindowHandle for a handle no longer valid.
// A destroyed window's handle is not given to the windows made soon after it (POSIX never gives
// it again).
bool DestroyWindowHandle(WindowHandle window);

bool IsWindowHandle(WindowHandle window);

// One pointer-sized slot per window for the code that drives it.
void SetWindowUserData(WindowHandle window, void* data);
void* WindowUserData(WindowHandle window);

LResult SendWindowMessage(WindowHandle window, MessageId id, WParam first, LParam second);
bool PostWindowMessage(WindowHandle window, MessageId id, WParam first, LParam second);
void PostQuit(int32_t exitCode);

struct QueuedMessage {
  WindowHandle window = nullptr;
  MessageId id = 0;
  WParam first = 0;
  LParam second = 0;
};

// Takes the next message of the thread's queue, waiting for one. False when it is the quit
// message, whose code is then in `first`.
bool NextMessage(QueuedMessage* message);
LResult DispatchQueuedMessage(const QueuedMessage& message);

// Runs a modal dialog from the program's dialog template `templateId`: creates it owned by
// `owner`, sends it message::kInitDialog with `initParameter`, and dispatches messages until it is
// ended or destroyed; then destroys it if it still exists. The dialog is shown and made active
// when that loop first finds the queue empty, so what its initialisation posted is handled
// before; POSIX follows Windows in this. Returns the end code, 0 when it was destroyed without
// being ended, -1 when it could not be created.
int32_t RunModalDialog(ModuleInstance instance, uint32_t templateId, WindowHandle owner,
                       MessageHandler handler, LParam initParameter);
bool EndModalDialog(WindowHandle dialog, int32_t endCode);

WindowHandle ActiveWindow();

// The top-level window whose class is `className`, also one of another instance of this program
// (which then stands for that process); null when there is none.
WindowHandle FindTopLevelWindow(const char16_t* className);

// Best effort and never blocking; a null window is accepted and does nothing.
bool BringToForeground(WindowHandle window);

// Registers the control classes named by `classes`; true when they are available. A record size
// other than 8 fails, as on Windows; POSIX, which has no controls to register, refuses it too.
bool InitCommonControlClasses(uint32_t recordSize, uint32_t classes);

}  // namespace platform
