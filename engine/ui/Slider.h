#pragma once
// A horizontal slider: a finger or the mouse on it sets the value from the
// pointer's place across the rect. Listeners run on every change and read
// `value`. The fill rect (optional) is stretched to show the value.

#include "engine/core/ClickEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class Slider : public Component {
 public:
  static void Reflect(TypeBuilder<Slider>& t);
  float value = 1.f;
  float minValue = 0.f;
  float maxValue = 1.f;
  bool interactable = true;
  ClickEvent onValueChanged;
  Ref<RectTransform> fill;

  /// Clamps to the range, updates the fill and runs the listeners when it changed.
  void SetValue(float v);
  /// The value for a pointer at canvas x over a slider at `rect`.
  float ValueAt(const Rect& rect, float x) const;
  void Start() override { UpdateFill(); }

 private:
  void UpdateFill();
};

}  // namespace eng
