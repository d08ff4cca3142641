#pragma once
// A picture asset (PNG through stb_image): RGBA pixels, drawn by the UI and
// used as a material texture.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace eng {

class Picture : public Asset {
 public:
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  unsigned mTexture = 0;  // renderer's texture, 0 until uploaded

  /// A solid-colour picture made in code (tests, fallbacks).
  static std::unique_ptr<Picture> Solid(const std::string& name, std::uint32_t rgba, int size = 4);
  static std::unique_ptr<Asset> LoadFile(const std::string& path, std::string& error);
};

}  // namespace eng
