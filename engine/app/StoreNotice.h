#pragma once
// Keeps the player's progress safe when the disk refuses writes: retries the
// store's waiting writes about once a second, and (with a window) shows the
// store's notice along the top edge for a while, over every canvas, taking
// no touches. Headless the store's own warning line tells it.

#include <chrono>

#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace eng {

class PreferenceStore;
class Text;

class StoreNotice : public EngineSystem {
 public:
  static constexpr const char* kPath = "StoreNotice";
  static constexpr int kSortingOrder = 10001;  // above the ads
  static constexpr double kShownSeconds = 10.0;

  /// `drawn`: a window shows the notice; otherwise it only retries.
  StoreNotice(World& world, PreferenceStore& store, bool drawn);
  ~StoreNotice() override;
  StoreNotice(const StoreNotice&) = delete;
  StoreNotice& operator=(const StoreNotice&) = delete;

  void LateFrame() override;

 private:
  void Show(const std::string& text);

  World& mWorld;
  PreferenceStore& mStore;
  bool mDrawn;
  Ref<GameObject> mRoot;
  Ref<Text> mLabel;
  std::chrono::steady_clock::time_point mHideAt;
};

}  // namespace eng
