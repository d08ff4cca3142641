/*
 * Turns the shown UI into a draw list and skips the work when nothing in its key has changed.
 * Build calls Gather, which collects the elements and a key of what they look like, and returns
 * early if that key matches the last one. Otherwise each element's images and then its texts go
 * through VisibleQuad and DrawText to the batcher, whose Finish fills the list. The font may be
 * loaded ahead by PrefetchFont; font() takes that result, or loads the font itself, at first use.
 */
#include "engine/ui/UiPainter.h"

#include <cstring>
#include <functional>

#include "engine/core/Log.h"
#include "engine/core/StartWork.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace eng {

void UiPainter::PrefetchFont() {
  // One load is enough: valid() holds back a second while a result is waiting, and mFontTried does
  // so once font() has run.
  if (mFontTried || mFontLoad.valid()) return;
  // The work writes mFont through `this`, so nothing may read mFont until font() has taken the
  // result, and the painter has to outlive the work.
  mFontLoad = StartWork([this] {
    std::string error;
    mFont.Load(FontAtlas::kDefaultPath, error);
    return error;
  });
}

FontAtlas& UiPainter::font() {
  if (!mFontTried) {
    // Set before the outcome is known, so a failed load is logged once and not tried again for
    // each text.
    mFontTried = true;
    std::string error;
    if (mFontLoad.valid())
      error = mFontLoad.get();
    else
      mFont.Load(FontAtlas::kDefaultPath, error);
    if (!error.empty()) Log::Error("UI: " + error + "; text is not drawn");
  }
  return mFont;
}

namespace {

glm::vec4 StateColor(const Button* button) {
  // White leaves an image's colour as it is when Build multiplies the two.
  if (!button || !button->IsEnabled()) return glm::vec4(1.f);
  return !button->interactable ? button->disabledColor
         : button->IsPressed() ? button->pressedColor
                               : button->normalColor;
}

void Put(std::vector<std::uint64_t>& key, float f) {
  // Keys compare bits, not values: a NaN then equals itself, where comparing floats would build
  // the list again every frame.
  std::uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  key.push_back(bits);
}
void Put(std::vector<std::uint64_t>& key, const glm::vec4& v) {
  for (int i = 0; i < 4; ++i) Put(key, v[i]);
}

}  // namespace

// Walks the shown UI once, keeping each element's rect and writing down
// everything the list would be made from.
void UiPainter::Gather(const UiSystem& ui) {
  mElements.clear();
  mKey.clear();
  mKey.push_back(mFontTried && mFont.Loaded());  // not before the bake has been joined
  ui.ForEachElement([&](GameObject& o, const Canvas&) {
    Rect r = ui.PixelRect(o);
    float scale = ui.ScaleOf(o);
    // The raw object pointers serve the current Build; the next Gather clears them.
    mElements.push_back({&o, r, scale});
    mKey.push_back(std::uint64_t(reinterpret_cast<std::uintptr_t>(&o)));
    for (float f : {r.x, r.y, r.w, r.h, scale}) Put(mKey, f);
    // The button's colour is in the key so that a press or a change of `interactable` builds the
    // list again.
    Put(mKey, StateColor(o.GetComponent<Button>()));
    for (const auto& c : o.components()) {
      if (!c->IsAlive() || !c->IsEnabled()) continue;
      if (auto* img = dynamic_cast<const Image*>(c.get())) {
        mKey.push_back(std::uint64_t(reinterpret_cast<std::uintptr_t>(img->image.Get())));
        Put(mKey, img->color);
      } else if (auto* t = dynamic_cast<const Text*>(c.get())) {
        mKey.push_back(std::hash<std::string>{}(t->text));
        mKey.push_back(t->text.size());
        mKey.push_back(std::uint64_t(t->alignment));
        Put(mKey, t->fontSize);
        Put(mKey, t->color);
      }
    }
  });
}

void UiPainter::Build(const UiSystem& ui, UiDrawList& list) {
  Gather(ui);
  // The key alone is not enough: another list, or one whose revision was changed elsewhere, does
  // not hold the last result and must be filled.
  if (&list == mLastList && list.revision == mLastRevision && mKey == mLastKey) return;
  mBatcher.Begin();
  for (const Element& e : mElements) {
    GameObject& o = *e.object;
    glm::vec4 state = StateColor(o.GetComponent<Button>());
    // Images go in before texts, so a label lies over its own background whatever the order of the
    // components. The button's tint reaches the images but not the texts.
    for (Image* img : o.GetComponents<Image>()) {
      if (!img->IsEnabled()) continue;
      glm::vec4 c = img->color * state;
      if (c.w <= 0.f) continue;
      VisibleQuad(img->image.Get(), e.rect, c);
    }
    for (Text* t : o.GetComponents<Text>())
      if (t->IsEnabled() && !t->text.empty() && t->color.w > 0.f) DrawText(*t, e.rect, e.scale);
  }
  mBatcher.Finish(list);
  // The font may have come in while drawing the first text: the key says so next frame.
  list.revision = ++mLastRevision;
  mLastList = &list;
  // Keeps this key for the next comparison and hands the old one's memory to the next Gather,
  // which clears it.
  std::swap(mKey, mLastKey);
}

// A picture's transparent margins are left out of its quad: they would be
// shaded and blended for nothing.
void UiPainter::VisibleQuad(const Picture* picture, const Rect& r, const glm::vec4& color) {
  if (!picture || picture->visible.x1 <= 0 || picture->width <= 0 || picture->height <= 0) {
    mBatcher.Quad(picture, false, r, {0.f, 0.f}, {1.f, 1.f}, color);
    return;
  }
  const Picture::Texels& v = picture->visible;
  glm::vec2 uv0{float(v.x0) / float(picture->width), float(v.y0) / float(picture->height)};
  glm::vec2 uv1{float(v.x1) / float(picture->width), float(v.y1) / float(picture->height)};
  // The quad shrinks by the same fractions as the uvs, so the picture does not shift: with columns
  // 20 to 70 of 100 visible, a rect at x 10 and 200 wide becomes x 50 and 100 wide.
  Rect part{r.x + r.w * uv0.x, r.y + r.h * uv0.y, r.w * (uv1.x - uv0.x), r.h * (uv1.y - uv0.y)};
  mBatcher.Quad(picture, false, part, uv0, uv1, color);
}

// Breaks lines greedily at spaces and newlines; a width of 0 or less never wraps. Runs of spaces
// shrink to one, and spaces at a line's start or end are dropped. There is at least one line:
// empty text gives one empty line, and "a\n" gives "a" and an empty one.
std::vector<std::u32string> UiPainter::Wrap(const std::u32string& text, float size, float width) const {
  std::vector<std::u32string> lines;
  std::u32string line, word;
  auto fits = [&](const std::u32string& s) { return width <= 0 || mFont.Measure(s, size) <= width; };
  auto flushWord = [&]() {
    if (word.empty()) return;
    std::u32string joined = line.empty() ? word : line + U' ' + word;
    // A word too wide for the width still goes on an empty line, whole; without that case an empty
    // line would be pushed before it.
    if (fits(joined) || line.empty()) {
      line = joined;
    } else {
      lines.push_back(line);
      line = word;
    }
    word.clear();
  };
  for (char32_t c : text) {
    if (c == U'\n') {
      flushWord();
      lines.push_back(line);
      line.clear();
    } else if (c == U' ') {
      flushWord();
    } else {
      word.push_back(c);
    }
  }
  flushWord();
  lines.push_back(line);
  return lines;
}

void UiPainter::DrawText(const Text& text, const Rect& r, float scale) {
  // The font is asked for here, so a UI with no text to draw does not wait for it.
  FontAtlas& f = font();
  if (!f.Loaded()) return;
  float size = text.fontSize * scale;
  // Glyph boxes and advances are in baked pixels: a font baked at 40 and drawn at 20 has k 0.5.
  float k = size / f.BakedSize();
  auto lines = Wrap(FontAtlas::Decode(text.text), size, r.w);
  float lineHeight = f.LineGap() * k;
  // y is the first baseline of a block centred in the rect: three lines of 20 in a height of 100
  // start 20 down, plus the ascent. Text taller than the rect runs over equally above and below.
  float y = r.y + (r.h - lineHeight * float(lines.size())) * 0.5f + f.Ascent() * k;
  for (auto& line : lines) {
    float w = f.Measure(line, size);
    float x = text.alignment == int(TextAlign::Left)    ? r.x
              : text.alignment == int(TextAlign::Right) ? r.x + r.w - w
                                                        : r.x + (r.w - w) * 0.5f;
    for (char32_t c : line) {
      const FontAtlas::Glyph* g = f.Find(c);
      if (!g) continue;
      Rect q{x + g->min.x * k, y + g->min.y * k, (g->max.x - g->min.x) * k, (g->max.y - g->min.y) * k};
      // A glyph without area adds no quad but still moves x on below.
      if (q.w > 0 && q.h > 0) mBatcher.Quad(&f.picture(), true, q, g->uv0, g->uv1, text.color);
      x += g->advance * k;
    }
    y += lineHeight;
  }
}

}  // namespace eng
