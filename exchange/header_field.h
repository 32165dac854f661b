// Finding a response header field by its name, as HTTP defines field names: at the start of a
// header line and in any letter case. A name that appears inside another field's value, or at
// the end of a longer name ("Content-Location"), is not that field.
#pragma once

#include <cstddef>
#include <string_view>

namespace pelmorand {

// Where the text after the colon of the first line that begins with `name` and a colon starts;
// npos when no line does. Letters of the name match in either case (ASCII only).
size_t FindFieldValue(std::u16string_view headers, std::u16string_view name);

}  // namespace pelmorand
