#pragma once
// A sound (WAV or OGG) and its length in seconds. The file's bytes are kept
// as they are (the game's sounds are small); a backend decodes them for its
// own output format when the clip first plays. The length comes from the
// decoded data, so it is known headless too.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace eng {

class AudioClip : public Asset {
 public:
  float length = 0.f;  // seconds
  /// The encoded file (WAV or OGG); empty for clips made in code.
  std::vector<std::uint8_t> bytes;

  /// A silent clip made in code (tests).
  static std::unique_ptr<AudioClip> Make(const std::string& name, float seconds);
  /// Reads a WAV or OGG file; nullptr and a message naming the file when it cannot be decoded.
  static std::unique_ptr<Asset> LoadFile(const std::string& path, std::string& error);
  /// Decodes encoded bytes (WAV or OGG) for their length; false and a reason when they are no sound.
  static bool MeasureLength(const std::vector<std::uint8_t>& bytes, float& seconds, std::string& error);
};

}  // namespace eng
