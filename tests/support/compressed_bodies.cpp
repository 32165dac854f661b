#include "tests/support/compressed_bodies.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace pelmorand::test {
namespace {

// zlib's window with 16 added makes gzip data, negated raw deflate data.
int WindowFor(Coding coding) {
  switch (coding) {
    case Coding::kGzip:
      return 15 + 16;
    case Coding::kZlibDeflate:
      return 15;
    case Coding::kRawDeflate:
      return -15;
  }
  return 15;
}

class Compressor {
 public:
  explicit Compressor(Coding coding) {
    if (deflateInit2(&stream_, Z_BEST_COMPRESSION, Z_DEFLATED, WindowFor(coding), 8,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
      throw std::runtime_error("zlib cannot compress");
    }
  }
  ~Compressor() { deflateEnd(&stream_); }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  void Add(std::string_view bytes, bool last) {
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream_.avail_in = static_cast<uInt>(bytes.size());
    const int flush = last ? Z_FINISH : Z_NO_FLUSH;
    int result = Z_OK;
    do {
      char room[64 * 1024];
      stream_.next_out = reinterpret_cast<Bytef*>(room);
      stream_.avail_out = sizeof room;
      result = deflate(&stream_, flush);
      if (result == Z_STREAM_ERROR) {
        throw std::runtime_error("zlib failed to compress");
      }
      output_.append(room, sizeof room - stream_.avail_out);
    } while (stream_.avail_out == 0 || (last && result != Z_STREAM_END));
  }

  std::string Take() { return std::move(output_); }

 private:
  z_stream stream_{};
  std::string output_;
};

}  // namespace

std::string Compressed(std::string_view bytes, Coding coding) {
  Compressor compressor(coding);
  compressor.Add(bytes, true);
  return compressor.Take();
}

std::string GzipOfRepeated(char byte, uint64_t count) {
  const std::string piece(1024 * 1024, byte);
  Compressor compressor(Coding::kGzip);
  for (uint64_t left = count; left > 0;) {
    const uint64_t now = std::min<uint64_t>(left, piece.size());
    left -= now;
    compressor.Add(std::string_view(piece).substr(0, now), left == 0);
  }
  return compressor.Take();
}

std::string CityLikeText(size_t size) {
  static constexpr std::string_view kStreets[] = {"Harbour", "Mill",   "Chapel", "Orchard",
                                                  "Bridge",  "Market", "Castle", "Station"};
  static constexpr std::string_view kKinds[] = {"museum", "hotel",   "restaurant", "park",
                                                "church", "gallery", "theatre",    "market"};
  static constexpr std::string_view kWords[] = {
      "old",     "town",    "view",   "river",  "quiet",    "famous", "small",    "square",
      "garden",  "tower",   "local",  "food",   "coffee",   "art",    "music",    "north",
      "south",   "harbour", "hill",   "wooden", "stone",    "bright", "modern",   "ancient",
      "fresh",   "fish",    "bread",  "beer",   "wine",     "family", "friendly", "busy",
      "summer",  "winter",  "spring", "autumn", "boat",     "train",  "walk",     "bike",
      "lake",    "forest",  "island", "beach",  "shop",     "craft",  "glass",    "silver",
      "history", "king",    "queen",  "saint",  "festival", "night",  "morning",  "evening",
      "tour",    "guide",   "free",   "ticket", "open",     "closed", "near",     "far"};
  std::string text;
  uint32_t state = 2463534242u;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  for (int place = 1; text.size() < size; ++place) {
    text += "[place " + std::to_string(place) + "]\r\nref=";
    for (int symbol = 0; symbol < 16; ++symbol) {
      text += "abcdefghijkmnpqrstuvwxyz23456789"[next() % 32];
    }
    text += "\r\nkind=" + std::string(kKinds[next() % 8]) + "\r\n";
    text +=
        "name=" + std::string(kStreets[next() % 8]) + " " + std::to_string(next() % 9000) + "\r\n";
    text += "address=" + std::to_string(next() % 200 + 1) + " " +
            std::string(kStreets[next() % 8]) + " Street\r\n";
    text += "phone=+47 " + std::to_string(10000000 + next() % 89999999) + "\r\n";
    text += "lat=" + std::to_string(59000000 + next() % 999999) +
            "\r\nlon=" + std::to_string(10000000 + next() % 999999) + "\r\n";
    text += "open=" + std::to_string(6 + next() % 6) + ":00-" + std::to_string(16 + next() % 8) +
            ":00\r\nabout=";
    for (int word = 0; word < 12; ++word) {
      text += std::string(kWords[next() % std::size(kWords)]) + (word < 11 ? " " : ".\r\n\r\n");
    }
  }
  text.resize(size);
  return text;
}

}  // namespace pelmorand::test
