/*
 * Shows messages from the preference store as a strip on screen for a limited time. Each late
 * frame asks the store to retry its writes, takes any pending notice and hides the strip once its
 * time is up. The objects are built on the first notice and reused after that.
 */
#include "engine/app/StoreNotice.h"

#include "engine/core/GameObject.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace eng {

StoreNotice::StoreNotice(World& world, PreferenceStore& store, bool drawn)
    : mWorld(world), mStore(store), mDrawn(drawn) {}

StoreNotice::~StoreNotice() {
  if (auto* root = mRoot.Get()) mWorld.Destroy(*root);
}

void StoreNotice::LateFrame() {
  mStore.RetryWritesNow(1.0);
  // Taken even when `mDrawn` is false; the text is then dropped.
  std::string text = mStore.TakeNotice();
  if (!text.empty() && mDrawn) Show(text);
  // Steady clock, so changes to the system time do not shorten or prolong the display.
  if (auto* root = mRoot.Get(); root && root->activeSelf() && std::chrono::steady_clock::now() >= mHideAt)
    root->SetActive(false);
}

void StoreNotice::Show(const std::string& text) {
  // Hiding only deactivates the root, so this runs again only if the handle has become empty.
  if (!mRoot) {
    GameObject& root = mWorld.CreateObject(kPath, &mWorld.KeptScene());
    root.AddComponent<RectTransform>();
    auto& canvas = root.AddComponent<Canvas>();
    canvas.sortingOrder = kSortingOrder;
    GameObject& strip = mWorld.CreateObject("Strip", &mWorld.KeptScene());
    strip.transform().SetParent(&root.transform());
    auto& rt = strip.AddComponent<RectTransform>();
    rt.anchorMin = {0.f, 1.f};
    rt.anchorMax = {1.f, 1.f};
    rt.pivot = {0.5f, 1.f};
    rt.sizeDelta = {0.f, 56.f};
    auto& back = strip.AddComponent<Image>();
    back.color = {0.45f, 0.08f, 0.05f, 0.9f};
    back.raycastTarget = false;  // the game under it stays playable
    auto& label = strip.AddComponent<Text>();
    label.fontSize = 24.f;  // 12 CSS px on a phone held sideways (390 px high)
    label.color = {1.f, 0.96f, 0.9f, 1.f};
    mRoot.Reset(&root);
    mLabel.Reset(&label);
  }
  if (auto* label = mLabel.Get()) label->text = text;
  mRoot.Get()->SetActive(true);
  // A notice arriving while another is up replaces its text and restarts the full display time.
  mHideAt = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                   std::chrono::duration<double>(kShownSeconds));
}

}  // namespace eng
