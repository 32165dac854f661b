// The request body going out, as bytes in the ANSI code page (Windows-1252).
#pragma once

#include <cstdint>
#include <vector>

#include "text/string_value.h"

namespace pelmorand {

// The text converted to the code page, sized to what the conversion produces.
std::vector<char> ToCodePageBytes(const StringValue& text);

}  // namespace pelmorand
