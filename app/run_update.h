// The update run: one exchange with the server, from the request body to the stored data and
// the recorded update type.
#pragma once

#include "platform/windows.h"

namespace pelmorand {

class UpdateDialog;

// The values of "updtype" that a run writes.
namespace update_type {
inline constexpr uint32_t kNoInitialData = 0;
inline constexpr uint32_t kNoCityData = 1;
inline constexpr uint32_t kDataStored = 2;
}  // namespace update_type

inline constexpr char16_t kApplicationVersion[] = u"0.9b";

// The dialog's initialisation: sends the initial request while "updtype" is 0 or absent and
// the city update otherwise, stores the data the server returned and records the outcome,
// then destroys the dialog. The message's parameters are not used; returns 0.
platform::LResult RunUpdate(UpdateDialog& dialog, platform::WParam first, platform::LParam second);

}  // namespace pelmorand
