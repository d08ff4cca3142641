#pragma once
// DejaVu Sans baked once into an alpha picture with stb_truetype: Latin,
// Latin-1, Latin Extended-A, Cyrillic and common punctuation. Missing
// characters draw as '?'.

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Picture.h"

namespace eng {

class FontAtlas {
 public:
  struct Glyph {
    glm::vec2 uv0, uv1;  // in the atlas
    glm::vec2 min, max;  // quad relative to the pen on the baseline, at the baked size, y down
    float advance = 0.f;
  };

  /// The system's DejaVu Sans; false with a message when it cannot be read.
  bool Load(const std::string& ttfPath, std::string& error);
  bool Loaded() const { return mPicture != nullptr; }
  const Picture& picture() const { return *mPicture; }
  float BakedSize() const { return kBakedSize; }
  float Ascent() const { return mAscent; }
  float LineGap() const { return mLineHeight; }
  const Glyph* Find(char32_t c) const;
  /// Width of a line of text at font size `size`.
  float Measure(const std::u32string& text, float size) const;

  /// UTF-8 to code points; a broken sequence gives U+FFFD and decoding goes on.
  static std::u32string Decode(const std::string& utf8);
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

 private:
  static constexpr float kBakedSize = 48.f;
  std::unique_ptr<Picture> mPicture;
  std::map<char32_t, Glyph> mGlyphs;
  float mAscent = 0.f;
  float mLineHeight = 0.f;
};

}  // namespace eng
