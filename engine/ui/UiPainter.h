#pragma once
// Turns the shown UI into the renderer's draw list: images as tinted quads
// (a button's image also takes its normal, pressed or disabled colour), text
// as glyph quads from the font atlas, word-wrapped inside its rect. What the
// list was made from is kept as a key: a frame whose rects, colours, pictures,
// texts and button states are those of the last one keeps the last list.

#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include "engine/ui/FontAtlas.h"
#include "engine/ui/UiBatcher.h"
#include "engine/ui/UiDrawList.h"

namespace eng {

class UiSystem;
class Text;
class GameObject;

class UiPainter {
 public:
  /// Fills `list` with the shown UI, unless it already holds it.
  void Build(const UiSystem& ui, UiDrawList& list);
  /// Lines of `text` at `size` that fit `width` (words kept whole where they fit).
  std::vector<std::u32string> Wrap(const std::u32string& text, float size, float width) const;
  FontAtlas& font();
  /// Starts baking the font on another thread, so a window's first frame
  /// does not wait for it; font() joins it.
  void PrefetchFont();

 private:
  void VisibleQuad(const Picture* picture, const Rect& r, const glm::vec4& color);
  void DrawText(const Text& text, const Rect& r, float scale);

  struct Element {
    GameObject* object;
    Rect rect;  // window pixels
    float scale;
  };
  void Gather(const UiSystem& ui);

  std::vector<Element> mElements;
  std::vector<std::uint64_t> mKey, mLastKey;
  const UiDrawList* mLastList = nullptr;
  std::uint64_t mLastRevision = 0;
  UiBatcher mBatcher;
  FontAtlas mFont;
  bool mFontTried = false;
  std::future<std::string> mFontLoad;  // the bake's error, empty on success
};

}  // namespace eng
