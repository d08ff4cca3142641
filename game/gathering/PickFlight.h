#pragma once
// A picked item's picture flies from the crosshair to the hand slot it went
// into, while the grab sound plays. Only a picture on top of the UI: the pick
// itself has happened (the item is gone and the slot filled) before it starts.
// It watches the slots and changes none of them.

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Picture.h"
#include "engine/ui/RectTransform.h"

namespace game {

class FastPanelManager;

class PickFlight : public eng::Component {
 public:
  /// The hand slots to watch; the scene's own when left empty.
  eng::Ref<FastPanelManager> panel;
  float seconds = 0.35f;
  /// The picture's size at the crosshair, in slot sizes.
  float startScale = 1.8f;

  /// The flying picture, made on the panel's canvas at the first frame; hidden between flights.
  eng::Image* flyer() const { return mImage.Get(); }

  void LateUpdate() override;

  static void Reflect(eng::TypeBuilder<PickFlight>& t);

 private:
  bool Ready();
  void Launch(const eng::Image& slot);

  std::vector<const eng::Picture*> mSeen;  // each slot's picture at the last frame
  eng::Ref<eng::Image> mImage;
  eng::Ref<eng::RectTransform> mRect;
  eng::Ref<eng::RectTransform> mCanvas;
  float mTime = -1.f;  // seconds into the flight; below 0 when none
  glm::vec2 mFrom{0.f}, mTo{0.f}, mSize{0.f};
};

}  // namespace game
