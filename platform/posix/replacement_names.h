// The names that replacement files have while they are written where the file system gives
// them none of their own: a name goes when its handle is closed uncommitted, and when a signal
// whose default is to end the process ends it, so that only kill -9 can leave one behind.
#pragma once

#include <signal.h>

#include <optional>
#include <string>

namespace platform::posix {

// Signals that end the process by default and can be caught, blocked for as long as it lives:
// none of them can end the process between a name's making and its keeping, or halfway through
// putting a replacement in place.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_{};
};

// Keeps `path` as the name of the replacement open as `descriptor`; false, with nothing kept,
// when too many are kept already.
bool KeepReplacementName(int descriptor, const std::string& path);

// The name kept for `descriptor`, if any.
std::optional<std::string> ReplacementName(int descriptor);

// Forgets the name kept for `descriptor`, removing it from the folder first when `remove` is set.
void ForgetReplacementName(int descriptor, bool remove);

}  // namespace platform::posix
