// The values files carry between this tool and regedit in the tests of both directions.
#pragma once

#include <string>
#include <vector>

#include "tools/pelmorand-reg/key_path.h"
#include "tools/pelmorand-reg/regedit_format.h"

namespace pelmorand::registry_tool {

// Values that come through regedit's files unchanged in both directions, under `key` and a
// subkey of it: names with spaces, quotes, backslashes, line breaks and characters beyond ASCII
// and beyond the BMP; strings, dwords, binaries long enough to go on over several lines, and
// other types.
std::vector<RegeditKey> ValuesRegeditKeeps(const KeyPath& key);

// Values whose bytes regedit's "text" and dword forms cannot say, which the tool writes as hex(n)
// and regedit imports unchanged: a string of no bytes, as the updater stores an empty one, a
// string with a zero inside, a dword of two bytes. A string without its terminator is not among
// them: Wine's regedit adds the terminator as it imports one.
std::vector<Value> ValuesOnlyHexFormsKeep();

// Each key as a line "KEY" and each value as "KEY | NAME | TYPE | HEX DATA", in sorted order, so
// that what was stored and what came back compare whatever order the registry enumerates them in.
std::string Listing(const std::vector<RegeditKey>& keys);

}  // namespace pelmorand::registry_tool
