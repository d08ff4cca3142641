#pragma once
// A picture asset (PNG through stb_image): RGBA pixels, drawn by the UI and
// used as a material texture. Pictures that can be made again (read from a
// file, baked) let the renderer drop their pixels once the GPU holds them and
// get them back when a new GL context needs them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace eng {

class Picture : public Asset {
 public:
  int width = 0;
  int height = 0;
  int channels = 4;                // 4: RGBA; 1: one alpha byte a pixel (the font)
  std::vector<std::uint8_t> rgba;  // width x height x channels bytes
  unsigned mTexture = 0;           // renderer's texture, 0 until uploaded
  /// Fills `rgba` again (same size); false when it cannot. Empty for pictures made in code.
  std::function<bool(Picture&)> remake;
  /// The part of a picture read from a file that has any colour, in pixels
  /// (x1 and y1 one past), with the margin a filtered draw reaches beyond it:
  /// the UI shades nothing outside. All of it when x1 is 0.
  struct Texels {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  } visible;

  bool HasPixels() const {
    return width > 0 && rgba.size() >= std::size_t(width) * std::size_t(height) * std::size_t(channels);
  }
  /// Makes the pixels again when they were dropped; false when there are none.
  bool EnsurePixels();
  /// Frees the pixels when they can be made again.
  void DropPixels();

  /// A solid-colour picture made in code (tests, fallbacks).
  static std::unique_ptr<Picture> Solid(const std::string& name, std::uint32_t rgba, int size = 4);
  static std::unique_ptr<Asset> LoadFile(const std::string& path, std::string& error);
};

}  // namespace eng
