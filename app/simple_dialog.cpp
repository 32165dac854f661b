/*
 * Runs a modal dialog by offering this object to the next window before the platform creates one,
 * then turns ending commands into end codes. Messages arrive through the procedure inherited from
 * MessageTarget, and a derived map can fall back on ProcessBaseMessage.
 */
#include "app/simple_dialog.h"

#include "app/framework_module.h"

namespace pelmorand {
namespace {

constexpr platform::WParam kFirstEndingCommand = 1;
constexpr platform::WParam kLastEndingCommand = 7;

}  // namespace

int32_t SimpleDialog::DoModal(platform::WindowHandle owner) {
  BindNextWindow();
  const int32_t endCode =
      platform::RunModalDialog(FrameworkModuleInstance(), templateId_, owner, WindowProcedure(), 0);
  // Clears the offer if no window took it, so that a later window is not bound to this object.
  CancelPendingBinding();
  return endCode;
}

bool SimpleDialog::EndDialog(int32_t endCode) {
  return platform::EndModalDialog(Handle(), endCode);
}

platform::MessageResult SimpleDialog::ProcessWindowMessage(platform::WindowHandle window,
                                                           platform::MessageId id,
                                                           platform::WParam first,
                                                           platform::LParam second) {
  return ProcessBaseMessage(window, id, first, second);
}

platform::MessageResult SimpleDialog::ProcessBaseMessage(platform::WindowHandle,
                                                         platform::MessageId id,
                                                         platform::WParam first, platform::LParam) {
  if (id == platform::message::kCommand) {
    // The identifier is in the low word: 0x00010003 gives 3, which ends the dialog with 3.
    const platform::WParam command = first & 0xFFFF;
    if (command >= kFirstEndingCommand && command <= kLastEndingCommand) {
      EndDialog(static_cast<int32_t>(command));
      return {true, 0};
    }
  }
  return {};
}

}  // namespace pelmorand
