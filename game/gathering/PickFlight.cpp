/*
 * Flies a copy of a newly filled slot's picture from the canvas centre to that slot. LateUpdate
 * compares the slots with what it saw last time, Ready builds the single flying image on first
 * use, and Launch sets its path. `mTime` is both clock and state: below 0 nothing flies. A new
 * launch during a flight restarts the same image.
 */
#include "game/gathering/PickFlight.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Canvas.h"
#include "game/gathering/FastPanelManager.h"

namespace game {

// Gives false until the panel and its canvas are found, and LateUpdate simply tries again on the
// next frame.
bool PickFlight::Ready() {
  if (!panel) panel.Reset(eng::FindObjectOfType<FastPanelManager>());
  if (!panel) return false;
  if (mImage) return true;
  auto* canvas = panel->GetComponentInParent<eng::Canvas>();
  if (!canvas) return false;
  mCanvas.Reset(canvas->GetComponent<eng::RectTransform>());
  if (!mCanvas) return false;
  // Last child of the canvas, so it draws over the slots and everything else.
  eng::GameObject& o = eng::World::Current()->CreateObject("PickFlight");
  o.transform().SetParent(&canvas->transform());
  mRect.Reset(&o.AddComponent<eng::RectTransform>());
  // Anchored to the top left corner, which is the origin that Launch measures both ends of the
  // path from.
  mRect->anchorMin = mRect->anchorMax = glm::vec2(0.f, 1.f);
  mImage.Reset(&o.AddComponent<eng::Image>());
  mImage->raycastTarget = false;
  o.SetActive(false);
  return true;
}

void PickFlight::Launch(const eng::Image& slot) {
  auto* rect = slot.GetComponent<eng::RectTransform>();
  if (!rect) return;
  eng::Rect to = rect->WorldRect(), all = mCanvas->WorldRect();
  mFrom = all.Center() - glm::vec2(all.x, all.y);
  mTo = to.Center() - glm::vec2(all.x, all.y);
  mSize = glm::vec2(to.w, to.h);
  mImage->image = slot.image;
  mImage->gameObject().SetActive(true);
  mTime = 0.f;
}

void PickFlight::LateUpdate() {
  if (!Ready()) return;
  const auto& slots = panel->_fastItem;
  const eng::Picture* empty = panel->_freeHands.Get();
  bool first = mSeen.size() != slots.size();  // what the slots hold when we start is no pick
  mSeen.resize(slots.size(), nullptr);
  bool launched = false;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const eng::Picture* now = slots[i] ? slots[i]->image.Get() : nullptr;
    // An item of weight 2 fills two slots at once: it flies to the first.
    if (!first && !launched && now != mSeen[i] && now && now != empty) {
      Launch(*slots[i]);
      launched = true;
    }
    // Stored even when no flight starts, so the second slot of a weight-2 item does not launch one
    // on the next frame.
    mSeen[i] = now;
  }
  if (mTime < 0.f) return;
  float k = std::min(1.f, mTime / seconds);
  // Fast at first, then slowing: halfway through the time, `ease` is 1 - 0.125 = 0.875 of the way.
  float ease = 1.f - (1.f - k) * (1.f - k) * (1.f - k);
  glm::vec2 p = mFrom + (mTo - mFrom) * ease;
  // The path's y grows downwards while the anchored y grows upwards, hence the sign change.
  mRect->anchoredPosition = glm::vec2(p.x, -p.y);
  mRect->sizeDelta = mSize * (startScale + (1.f - startScale) * ease);
  if (k >= 1.f) {
    mImage->gameObject().SetActive(false);
    mTime = -1.f;
    return;
  }
  // Advanced after placing the image, so a flight's first frame shows it exactly at the start.
  mTime += eng::Time::deltaTime();
}

void PickFlight::Reflect(eng::TypeBuilder<PickFlight>& t) {
  t.Field("panel", &PickFlight::panel)
      .Field("seconds", &PickFlight::seconds)
      .Field("startScale", &PickFlight::startScale)
      .Property("flying",
                [](PickFlight& f) -> eng::Value { return f.flyer() && f.flyer()->gameObject().activeSelf(); });
}

}  // namespace game
