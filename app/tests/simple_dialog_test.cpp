/*
 * Drives SimpleDialog through whole modal runs. A derived dialog posts commands to its own window
 * at initialisation, the base's map receives them, and DoModal's return value tells which one
 * ended the dialog. The framework module must be set before DoModal, so the fixture and the
 * standalone test each set it and clear it afterwards.
 */
#include "app/simple_dialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/framework_module.h"
#include "app/update_dialog.h"

namespace pelmorand {
namespace {

// Posts the given commands to itself when it starts, leaving them to the base's map.
class CommandedDialog : public SimpleDialog {
 public:
  explicit CommandedDialog(std::vector<platform::WParam> commands)
      : SimpleDialog(kUpdateDialogTemplate), commands_(std::move(commands)) {}

  platform::MessageResult ProcessWindowMessage(platform::WindowHandle window,
                                               platform::MessageId id, platform::WParam first,
                                               platform::LParam second) override {
    if (id == platform::message::kInitDialog) {
      for (platform::WParam command : commands_) {
        // Posted rather than sent, so the commands wait in the queue until the initialisation has
        // returned.
        platform::PostWindowMessage(window, platform::message::kCommand, command, 0);
      }
      return {true, 1};
    }
    return ProcessBaseMessage(window, id, first, second);
  }

 private:
  std::vector<platform::WParam> commands_;
};

class SimpleDialogTest : public ::testing::TestWithParam<platform::WParam> {
 protected:
  SimpleDialogTest() { InitFrameworkModule(platform::ProgramModule()); }
  ~SimpleDialogTest() override { TermFrameworkModule(); }
};

TEST_P(SimpleDialogTest, OnlyCommandsOneToSevenEndTheDialog) {
  const platform::WParam command = GetParam();
  const platform::WParam identifier = command & 0xFFFF;
  const bool ends = identifier >= 1 && identifier <= 7;
  // Command 7 afterwards ends a dialog that the command under test left running.
  CommandedDialog dialog({command, 7});
  // With 3 the dialog ends at once and returns 3; with 8 the base leaves the command unhandled,
  // the 7 behind it ends the dialog and 7 comes back.
  EXPECT_EQ(dialog.DoModal(nullptr), ends ? static_cast<int32_t>(identifier) : 7);
  EXPECT_EQ(dialog.Handle(), nullptr) << "the window is gone once the dialog has ended";
}

INSTANTIATE_TEST_SUITE_P(Commands, SimpleDialogTest,
                         ::testing::Values(0, 1, 2, 3, 4, 5, 6, 8, 0xFFFF,
                                           // A notification code in the high word.
                                           0x00010003));

TEST(SimpleDialog, WithoutItsTemplateTheDialogCannotRun) {
  InitFrameworkModule(platform::ProgramModule());
  class Unknown : public SimpleDialog {
   public:
    // The test relies on no template having this number, so that the creation fails.
    Unknown() : SimpleDialog(9999) {}
  } dialog;
  EXPECT_EQ(dialog.DoModal(nullptr), -1);
  TermFrameworkModule();
}

}  // namespace
}  // namespace pelmorand
