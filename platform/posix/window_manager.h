// The records of the in-process window manager, shared by the files that implement windows.h.
// A window belongs to the thread that created it and is driven from that thread; other threads
// may only post to it.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/windows.h"

namespace platform::posix {

inline constexpr uint32_t kChildStyle = 0x40000000;
inline constexpr uint32_t kVisibleStyle = 0x10000000;
inline constexpr WParam kCancelCommand = 2;

// The posted messages of one thread and its pending quit message.
class MessageQueue {
 public:
  void Post(const QueuedMessage& message);
  void PostQuit(int32_t exitCode);
  // Waits for a posted message; false, with the quit message in `message`, once the posted
  // messages are taken and a quit is pending.
  bool Take(QueuedMessage* message);
  // Nothing posted and no quit pending.
  bool Idle();

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<QueuedMessage> messages_;
  bool quitPending_ = false;
  int32_t quitCode_ = 0;
};

const std::shared_ptr<MessageQueue>& ThisThreadQueue();

struct WindowRecord {
  WindowHandle handle = nullptr;
  MessageHandler handler = nullptr;
  bool isDialog = false;
  std::u16string className;
  std::u16string title;
  WindowHandle owner = nullptr;
  Rect rect;
  uint32_t style = 0;
  void* userData = nullptr;
  bool beingDestroyed = false;
  bool ended = false;
  int32_t endCode = 0;
  std::shared_ptr<MessageQueue> queue;
};

// Gives the record a handle that no window of this process has had before, and lists it.
WindowHandle AddWindow(std::shared_ptr<WindowRecord> record);
void RemoveWindow(WindowHandle window);
// Null for a handle that names no living window of this process.
std::shared_ptr<WindowRecord> LookUpWindow(WindowHandle window);
// In the order the windows were created.
std::vector<std::shared_ptr<WindowRecord>> AllWindows();
std::vector<std::shared_ptr<WindowRecord>> WindowsOwnedBy(WindowHandle owner);

// A handle standing for the window of another instance of this program, one per process.
WindowHandle HandleForOtherProcess(pid_t process);
std::optional<pid_t> OtherProcessOf(WindowHandle window);

// The last error for a handle that names no window of this process.
void FailForForeignHandle(WindowHandle window);

struct RegisteredClass {
  std::u16string name;
  MessageHandler handler = nullptr;
};
std::optional<RegisteredClass> FindWindowClass(std::u16string_view name);
// Window class names compare without regard to the case of ASCII letters.
bool SameClassName(std::u16string_view first, std::u16string_view second);

// The handler's answer, or the default processing of a window or dialog when it leaves the
// message unhandled.
LResult DeliverMessage(const std::shared_ptr<WindowRecord>& record, MessageId id, WParam first,
                       LParam second);

void MakeActive(WindowHandle window);

}  // namespace platform::posix
