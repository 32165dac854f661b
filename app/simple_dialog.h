// The simple-dialog base: a modal dialog run from one of the program's dialog templates. Its own
// map ends the dialog on the standard commands 1 to 7 with the command as end code; a derived
// dialog answers first and passes on what it leaves.
#pragma once

#include <cstdint>

#include "app/message_target.h"
#include "platform/windows.h"

namespace pelmorand {

class SimpleDialog : public MessageTarget {
 public:
  // Runs the dialog until it is ended or destroyed; the end code, 0 when it was destroyed without
  // being ended, -1 when it could not be created.
  int32_t DoModal(platform::WindowHandle owner);
  bool EndDialog(int32_t endCode);

  platform::MessageResult ProcessWindowMessage(platform::WindowHandle window,
                                               platform::MessageId id, platform::WParam first,
                                               platform::LParam second) override;

 protected:
  explicit SimpleDialog(uint32_t templateId) : templateId_(templateId) {}
  ~SimpleDialog() = default;

  // The base's own map, for the derived map to pass on to.
  platform::MessageResult ProcessBaseMessage(platform::WindowHandle window, platform::MessageId id,
                                             platform::WParam first, platform::LParam second);

 private:
  uint32_t templateId_;
};

}  // namespace pelmorand
