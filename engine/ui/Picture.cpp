/*
 * Makes pictures from a solid colour or an image file and lets their pixels be dropped and filled
 * again. LoadFile sets remake to ReadAgain, so DropPixels may free the pixels and EnsurePixels
 * decodes the file once more; a Solid picture has no remake, so its pixels stay.
 */
#include "engine/ui/Picture.h"

#include <stb_image.h>

#include <algorithm>

namespace eng {

std::unique_ptr<Picture> Picture::Solid(const std::string& name, std::uint32_t rgba, int size) {
  auto p = std::make_unique<Picture>();
  p->name = name;
  p->width = p->height = size < 1 ? 1 : size;
  p->rgba.resize(std::size_t(p->width) * std::size_t(p->height) * 4);
  for (std::size_t i = 0; i < p->rgba.size(); i += 4) {
    // Red sits in the top byte: 0xFF800040 gives the bytes 255, 128, 0, 64.
    p->rgba[i + 0] = std::uint8_t(rgba >> 24);
    p->rgba[i + 1] = std::uint8_t(rgba >> 16);
    p->rgba[i + 2] = std::uint8_t(rgba >> 8);
    p->rgba[i + 3] = std::uint8_t(rgba);
  }
  return p;
}

bool Picture::EnsurePixels() {
  if (HasPixels()) return true;
  return remake && remake(*this) && HasPixels();
}

void Picture::DropPixels() {
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  if (remake) std::vector<std::uint8_t>().swap(rgba);
}

namespace {
// The file read again for a new context; a file changed since keeps nothing.
bool ReadAgain(Picture& p) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load(p.path.c_str(), &w, &h, &channels, 4);
  if (!data) return false;
  // The size must match, because width, height and visible still describe the first read.
  if (w == p.width && h == p.height) p.rgba.assign(data, data + std::size_t(w) * std::size_t(h) * 4);
  stbi_image_free(data);
  return w == p.width && h == p.height;
}

// Four pixels of margin: a draw at half size and below still filters from
// its mip levels as if the whole picture were there.
Picture::Texels VisiblePart(const Picture& p) {
  constexpr int kMargin = 4;
  int x0 = p.width, y0 = p.height, x1 = -1, y1 = -1;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.rgba[(std::size_t(y) * std::size_t(p.width) + std::size_t(x)) * 4 + 3]) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  // With no pixel of any alpha, x1 stays 0, which VisibleQuad takes as the whole picture.
  if (x1 < 0) return {};
  // In a picture 64 wide with colour in columns 10 to 20, x0 is 6 and x1 is 25.
  return {std::max(0, x0 - kMargin), std::max(0, y0 - kMargin), std::min(p.width, x1 + 1 + kMargin),
          std::min(p.height, y1 + 1 + kMargin)};
}

}  // namespace

std::unique_ptr<Asset> Picture::LoadFile(const std::string& path, std::string& error) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) {
    const char* why = stbi_failure_reason();
    error = "cannot read picture " + path + ": " + (why ? why : "unknown error");
    return nullptr;
  }
  auto p = std::make_unique<Picture>();
  p->path = path;
  p->width = w;
  p->height = h;
  p->rgba.assign(data, data + std::size_t(w) * std::size_t(h) * 4);
  p->remake = &ReadAgain;
  stbi_image_free(data);
  p->visible = VisiblePart(*p);
  return p;
}

}  // namespace eng
