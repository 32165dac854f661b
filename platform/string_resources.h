// The program's string table and dialog templates.
#pragma once

#include <cstdint>

#include "platform/basic_types.h"

namespace platform {

// Copies the text of string `id` into `buffer` (room `capacity` characters, the terminator
// included; a longer text is cut). Returns the characters copied without the terminator; 0, with
// kResourceNameNotFound, when the table holds no text for `id`.
int32_t LoadStringResource(ModuleInstance instance, uint32_t id, char16_t* buffer,
                           int32_t capacity);

}  // namespace platform
