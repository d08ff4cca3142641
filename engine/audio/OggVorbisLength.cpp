#include "engine/audio/OggVorbisLength.h"

#include <algorithm>
#include <cstring>

namespace eng {

namespace {
constexpr std::size_t kPageHeader = 27;  // up to the segment table

std::uint64_t Little(const std::uint8_t* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

bool PageAt(const std::vector<std::uint8_t>& b, std::size_t at) {
  return at + kPageHeader <= b.size() && std::memcmp(&b[at], "OggS", 4) == 0 && b[at + 4] == 0 &&
         at + kPageHeader + b[at + 26] <= b.size();
}
}  // namespace

bool OggVorbisLength::Read(const std::vector<std::uint8_t>& b, float& seconds, std::string& error) {
  error = "not a readable Ogg Vorbis stream";
  if (!PageAt(b, 0)) return false;
  // The first packet of the first page: type 1, "vorbis", version, channels, rate.
  std::size_t id = kPageHeader + b[26];
  if (id + 16 > b.size() || b[id] != 1 || std::memcmp(&b[id + 1], "vorbis", 6) != 0 || b[id + 11] == 0) {
    error += " (no identification header)";
    return false;
  }
  auto rate = std::uint32_t(Little(&b[id + 12], 4));
  std::uint32_t serial = std::uint32_t(Little(&b[14], 4));
  if (rate == 0) {
    error += " (a rate of 0)";
    return false;
  }
  // The last page of the same stream that ends a packet holds the sample
  // count; a stream cut inside its headers has no such page.
  for (std::size_t at = b.size() - std::min(b.size(), kPageHeader);; --at) {
    if (PageAt(b, at) && std::uint32_t(Little(&b[at + 14], 4)) == serial) {
      std::uint64_t granule = Little(&b[at + 6], 8);
      if (granule != ~std::uint64_t(0) && granule > 0) {
        seconds = float(double(granule) / rate);
        error.clear();
        return true;
      }
    }
    if (at == 0) break;
  }
  error += " (no last page)";
  return false;
}

}  // namespace eng
