#pragma once
// Turns the shown UI into the renderer's draw list: images as tinted quads
// (a button's image also takes its normal, pressed or disabled colour), text
// as glyph quads from the font atlas, word-wrapped inside its rect.

#include <future>
#include <string>
#include <vector>

#include "engine/ui/FontAtlas.h"
#include "engine/ui/UiDrawList.h"

namespace eng {

class UiSystem;
class Text;

class UiPainter {
 public:
  void Build(const UiSystem& ui, UiDrawList& list);
  /// Lines of `text` at `size` that fit `width` (words kept whole where they fit).
  std::vector<std::u32string> Wrap(const std::u32string& text, float size, float width) const;
  FontAtlas& font();
  /// Starts baking the font on another thread, so a window's first frame
  /// does not wait for it; font() joins it.
  void PrefetchFont();

 private:
  void Quad(UiDrawList& list, const Picture* texture, bool alphaOnly, const Rect& r, glm::vec2 uv0, glm::vec2 uv1,
            const glm::vec4& color);
  void DrawText(UiDrawList& list, const Text& text, const Rect& r, float scale);

  FontAtlas mFont;
  bool mFontTried = false;
  std::future<std::string> mFontLoad;  // the bake's error, empty on success
};

}  // namespace eng
