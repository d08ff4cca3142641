/*
 * Frames the slots of each carried item by watching how the carried weight changes. LateUpdate
 * turns a rise into a span of slots and a fall into an empty list, then Follow copies the panel's
 * rect and Layout fits one frame to each span. Spans and frames are paired by index, so the order
 * of picks decides which frame an item gets.
 */
#include "game/gathering/HandGroups.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/gathering/FastPanelManager.h"
#include "game/gathering/GameSceneManager.h"

namespace game {

void HandGroups::Start() {
  mManager.Reset(eng::FindObjectOfType<GameSceneManager>());
  mPanel.Reset(eng::FindObjectOfType<FastPanelManager>());
  Follow();
  Layout();
}

void HandGroups::Follow() {
  auto* own = GetComponent<eng::RectTransform>();
  eng::RectTransform* slots = panel.Get();
  // Without both rects there is nothing to copy, and the own rect stays as it is.
  if (!own || !slots) return;
  own->anchorMin = slots->anchorMin;
  own->anchorMax = slots->anchorMax;
  own->pivot = slots->pivot;
  own->anchoredPosition = slots->anchoredPosition;
  own->sizeDelta = slots->sizeDelta;
  auto* mine = GetComponentInParent<eng::Canvas>();
  auto* theirs = slots->GetComponentInParent<eng::Canvas>();
  if (mine && theirs && mine != theirs) {
    mine->matchMode = theirs->matchMode;
    mine->referenceResolution = theirs->referenceResolution;
  }
}

void HandGroups::LateUpdate() {
  if (!mManager) return;
  int carried = mManager->_itemsInHands;
  if (carried < mCarried) mSpans.clear();  // a put empties the hands at once
  // A rise from 1 to 3 records (1, 2): two slots starting at slot 1.
  if (carried > mCarried) mSpans.emplace_back(mCarried, carried - mCarried);
  mCarried = carried;
  Follow();
  Layout();
}

void HandGroups::Layout() {
  groups = 0;
  for (std::size_t k = 0; k < frames.size(); ++k) {
    eng::RectTransform* frame = frames[k].Get();
    if (!frame) continue;
    bool shown = false;
    // Frames past the last span fall through with `shown` false and are hidden below.
    if (k < mSpans.size() && mPanel) {
      auto [first, count] = mSpans[k];
      auto& slots = mPanel->_fastItem;
      int last = first + count - 1;
      // A span that reaches outside the panel's slots gives a null image, which hides its frame
      // instead of indexing out of range.
      eng::Image* a = first >= 0 && first < int(slots.size()) ? slots[first].Get() : nullptr;
      eng::Image* b = last >= 0 && last < int(slots.size()) ? slots[last].Get() : nullptr;
      auto* ra = a ? a->GetComponent<eng::RectTransform>() : nullptr;
      auto* rb = b ? b->GetComponent<eng::RectTransform>() : nullptr;
      if (ra && rb) {
        // Slots and frames sit under the same panel with the same anchors.
        float left = std::min(ra->anchoredPosition.x - ra->sizeDelta.x * ra->pivot.x,
                              rb->anchoredPosition.x - rb->sizeDelta.x * rb->pivot.x);
        // Pivots are taken into account to find the true edges. Slots 60 wide with centred pivots
        // at x 100 and 170 span 70 to 200, so with a padding of 4 the frame is centred at 135 and
        // 138 wide.
        float right = std::max(ra->anchoredPosition.x + ra->sizeDelta.x * (1.f - ra->pivot.x),
                               rb->anchoredPosition.x + rb->sizeDelta.x * (1.f - rb->pivot.x));
        float height = std::max(ra->sizeDelta.y, rb->sizeDelta.y);
        frame->anchorMin = ra->anchorMin;
        frame->anchorMax = ra->anchorMax;
        frame->pivot = {0.5f, 0.5f};
        frame->anchoredPosition = {(left + right) * 0.5f, ra->anchoredPosition.y};
        frame->sizeDelta = {right - left + 2.f * padding, height + 2.f * padding};
        shown = true;
        ++groups;
      }
    }
    eng::GameObject& o = frame->gameObject();
    // The active state is set only when it changes, not on every frame.
    if (o.activeSelf() != shown) o.SetActive(shown);
  }
}

void HandGroups::Reflect(eng::TypeBuilder<HandGroups>& t) {
  t.Field("frames", &HandGroups::frames)
      .Field("panel", &HandGroups::panel)
      .Field("padding", &HandGroups::padding)
      .Field("groups", &HandGroups::groups);
}

}  // namespace game
