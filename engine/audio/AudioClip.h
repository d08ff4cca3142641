#pragma once
// A sound (WAV or OGG) and its length in seconds.

#include <memory>
#include <string>

#include "engine/core/Asset.h"

namespace eng {

class AudioClip : public Asset {
 public:
  float length = 0.f;       // seconds
  void* mBackend = nullptr;  // backend's decoded sound, if any

  /// A silent clip made in code (tests).
  static std::unique_ptr<AudioClip> Make(const std::string& name, float seconds);
  static std::unique_ptr<Asset> LoadFile(const std::string& path, std::string& error);
  ~AudioClip() override;
};

}  // namespace eng
