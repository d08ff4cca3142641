/*
 * Bakes a font's glyphs into one alpha picture and answers text queries from the resulting table.
 * Load packs the ranges, trims the unused rows and stores metrics at the baked size, which Measure
 * scales to the size asked for. Decode turns UTF-8 into the code points that Find and Measure
 * take.
 */
#include "engine/ui/FontAtlas.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/WholeFile.h"

namespace eng {

namespace {
struct Range {
  int first, count;
};
// Each pair is a first code point and a count, so {32, 95} covers 32 to 126. U+FFFD is here
// because Decode puts it in place of broken text.
constexpr Range kRanges[] = {{32, 95}, {160, 224}, {0x400, 0x60}, {0x2010, 0x17}, {0x2190, 10}, {0xFFFD, 1}};
constexpr int kAtlas = 1024;
}  // namespace

bool FontAtlas::Load(const std::string& ttfPath, std::string& error) {
  // The font info points into these bytes, so they must outlive the metrics calls near the end.
  std::vector<std::uint8_t> ttf;
  stbtt_fontinfo info;
  if (!WholeFile::Read(ttfPath, ttf) || ttf.empty() ||
      !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
    error = "cannot read the font " + ttfPath;
    return false;
  }
  std::vector<unsigned char> alpha(std::size_t(kAtlas) * kAtlas);
  stbtt_pack_context pc;
  if (!stbtt_PackBegin(&pc, alpha.data(), kAtlas, kAtlas, 0, 1, nullptr)) {
    error = "cannot bake the font " + ttfPath;
    return false;
  }
  stbtt_PackSetOversampling(&pc, 1, 1);
  for (const Range& r : kRanges) {
    std::vector<stbtt_packedchar> chars(std::size_t(r.count));
    stbtt_PackFontRange(&pc, ttf.data(), 0, kBakedSize, r.first, r.count, chars.data());
    for (int i = 0; i < r.count; ++i) {
      const auto& c = chars[std::size_t(i)];
      // Skipped characters stay out of the table, so Find gives '?' for them.
      if (c.x1 == 0 && c.xadvance == 0) continue;  // not in the font or not packed
      Glyph g;
      g.uv0 = {float(c.x0) / kAtlas, float(c.y0) / kAtlas};
      g.uv1 = {float(c.x1) / kAtlas, float(c.y1) / kAtlas};
      g.min = {c.xoff, c.yoff};
      g.max = {c.xoff2, c.yoff2};
      g.advance = c.xadvance;
      mGlyphs[char32_t(r.first + i)] = g;
    }
  }
  stbtt_PackEnd(&pc);
  // Only the rows the glyphs use, to a power of two so each mip level keeps
  // the same pixels: the Latin and Cyrillic sets fill about a third of them.
  int used = 1;
  for (const auto& [code, g] : mGlyphs) used = std::max(used, int(std::ceil(g.uv1.y * kAtlas)));
  int rows = 1;
  while (rows < used && rows < kAtlas) rows *= 2;
  alpha.resize(std::size_t(kAtlas) * std::size_t(rows));
  // The coordinates were fractions of 1024 rows. If the glyphs end at row 300, 512 rows are kept
  // and each y doubles; x stays because the width does.
  for (auto& [code, g] : mGlyphs) {
    g.uv0.y *= float(kAtlas) / float(rows);
    g.uv1.y *= float(kAtlas) / float(rows);
  }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  float scale = stbtt_ScaleForPixelHeight(&info, kBakedSize);
  mAscent = float(ascent) * scale;
  // stb_truetype gives the descent as a negative number below the baseline, so subtracting it adds
  // its height.
  mLineHeight = float(ascent - descent + gap) * scale;

  auto pic = std::make_unique<Picture>();
  pic->name = "font:DejaVuSans";
  pic->path = ttfPath;
  pic->width = kAtlas;
  pic->height = rows;
  // One alpha byte a pixel, dropped once the GPU holds it; a later GL context bakes again.
  pic->channels = 1;
  pic->rgba = std::move(alpha);
  // Takes only the pixels from a second bake; the glyph table in use still fits them as long as
  // the font file is the same.
  pic->remake = [](Picture& p) {
    FontAtlas again;
    std::string error;
    if (!again.Load(p.path, error)) return false;
    p.rgba = std::move(again.mPicture->rgba);
    return true;
  };
  mPicture = std::move(pic);
  return true;
}

const FontAtlas::Glyph* FontAtlas::Find(char32_t c) const {
  // Null comes back only when '?' is missing too, as before Load.
  if (auto it = mGlyphs.find(c); it != mGlyphs.end()) return &it->second;
  if (auto it = mGlyphs.find(U'?'); it != mGlyphs.end()) return &it->second;
  return nullptr;
}

float FontAtlas::Measure(const std::u32string& text, float size) const {
  float w = 0;
  for (char32_t c : text)
    if (const Glyph* g = Find(c)) w += g->advance;
  return w * size / kBakedSize;
}

std::u32string FontAtlas::Decode(const std::string& s) {
  std::u32string out;
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length, 0 for one that cannot start a character. D0 96 has length 2:
    // 0x10 shifted by 6, joined with 0x16, gives U+0416.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = len > 0 && i + std::size_t(len) <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      unsigned char cb = static_cast<unsigned char>(s[i + std::size_t(k)]);
      if ((cb >> 6) != 2)
        ok = false;
      else
        cp = (cp << 6) | (cb & 0x3F);
    }
    // Overlong forms and surrogates are broken text too.
    if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
               (cp >= 0xD800 && cp <= 0xDFFF)))
      ok = false;
    if (ok) {
      out.push_back(cp);
      i += std::size_t(len);
    } else {
      out.push_back(0xFFFD);
      // Moving on by one byte keeps a good character that follows a cut-off one: D0 41 gives
      // U+FFFD and then 'A'.
      i += 1;
    }
  }
  return out;
}

}  // namespace eng
