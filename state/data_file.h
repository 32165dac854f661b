// The data file: the text of the last exchange that returned some, for the main application.
#pragma once

#include "text/string_value.h"

namespace pelmorand {

// Written first, beside the data file, and renamed over it once whole and on disk.
inline constexpr char16_t kDataFileTemporary[] = u"\\updc.dat.tmp";

// Replaces the data file in `folder` with `text` up to its first zero character: UTF-16LE, no
// byte-order mark, no terminator. A reader sees the old file or the new one, never a part.
// False, with the old file left as it was, when the new one could not be written whole.
bool WriteDataFileIn(const StringValue& folder, const StringValue& text);
bool WriteDataFile(const StringValue& text);

}  // namespace pelmorand
