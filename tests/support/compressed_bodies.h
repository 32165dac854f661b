// Bodies in the codings a server may answer in, made with zlib as servers make them, for tests of
// compressed answers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pelmorand::test {

enum class Coding { kGzip, kZlibDeflate, kRawDeflate };

std::string Compressed(std::string_view bytes, Coding coding = Coding::kGzip);

// Gzip data of `count` bytes `byte`, made piece by piece: a small body that decodes to far more
// than it would be sensible to hold (a thousandth of the decoded size, about).
std::string GzipOfRepeated(char byte, uint64_t count);

// Text as an update answer holds it, sections of key=value lines that differ from each other,
// which compresses about as well as a real one (to about a third); `size` bytes.
std::string CityLikeText(size_t size);

}  // namespace pelmorand::test
