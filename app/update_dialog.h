// The modal dialog of the update run, on dialog template 101. It carries the run's shared state;
// its initialisation is the update run, and its window owns every message box of the run.
#pragma once

#include <cstdint>

#include "app/simple_dialog.h"
#include "platform/windows.h"
#include "request/device_identity.h"
#include "request/request_builders.h"
#include "state/registry_store.h"
#include "text/string_value.h"

namespace pelmorand {

inline constexpr uint32_t kUpdateDialogTemplate = 101;

class UpdateDialog : public SimpleDialog {
 public:
  UpdateDialog() : SimpleDialog(kUpdateDialogTemplate) {}

  // Initialisation runs the update (the base's own initialisation does not run), destruction
  // takes the frame with it, and the background is the gradient; the rest goes to the base.
  platform::MessageResult ProcessWindowMessage(platform::WindowHandle window,
                                               platform::MessageId id, platform::WParam first,
                                               platform::LParam second) override;

  // The frame window; set by the frame before it runs the dialog.
  platform::WindowHandle FrameWindow = nullptr;
  StringValue AppVersion;
  AreaSize WorkAreaSize;
  char16_t ServerHost[kServerHostRoom] = {};
  char16_t ServerPath[kServerPathRoom] = {};
  RegistryStore Registry;
};

}  // namespace pelmorand
