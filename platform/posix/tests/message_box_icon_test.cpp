// POSIX only: the icon the desktop dialog shows for a box's flags is the presenter's own choice.
#include "platform/posix/message_box_icon.h"

#include <gtest/gtest.h>

#include "platform/message_box.h"

namespace platform::posix {
namespace {

struct IconCase {
  uint32_t flags;
  MessageBoxIcon icon;
};

class MessageBoxIconTest : public testing::TestWithParam<IconCase> {};

TEST_P(MessageBoxIconTest, FlagsNameTheIcon) {
  EXPECT_EQ(IconForFlags(GetParam().flags), GetParam().icon);
}

// Exclamation holds the stop bit, and the bits outside the icon's (buttons, modality) change
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Flags, MessageBoxIconTest,
    testing::Values(IconCase{message_box::kOk, MessageBoxIcon::kInformation},
                    IconCase{message_box::kIconStop, MessageBoxIcon::kError},
                    IconCase{message_box::kIconExclamation, MessageBoxIcon::kWarning},
                    IconCase{0x20, MessageBoxIcon::kInformation},
                    IconCase{0x40, MessageBoxIcon::kInformation},
                    IconCase{0x1000 | message_box::kIconStop, MessageBoxIcon::kError},
                    IconCase{0x1001 | message_box::kIconExclamation, MessageBoxIcon::kWarning}));

}  // namespace
}  // namespace platform::posix
